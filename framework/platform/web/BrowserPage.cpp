#include "framework/platform/web/BrowserPage.h"

#include "framework/widgets/FocusChain.h"

#include <emscripten/html5.h>
#include <emscripten/val.h>
#include <qpa/qwindowsysteminterface.h>

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QPointingDevice>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <cstring>
#include <map>
#include <optional>

namespace {
// The page's side: an object its loader sets up.
emscripten::val Page() { return emscripten::val::global("mojiPage"); }

bool Is(const emscripten::val& value, const char* type) {
    return value.typeOf().as<std::string>() == type;
}

std::string QtCanvasSelector() {
    const emscripten::val canvas = BrowserPage::QtCanvas();
    return canvas.isUndefined() ? std::string() : "#" + canvas["id"].as<std::string>();
}

// Whether the canvas, or something in it, is its document's focused element. A document
// keeps its focused element while the focus is in another frame or another window.
bool CanvasHoldsFocus(const emscripten::val& canvas) {
    const emscripten::val active = emscripten::val::global("document")["activeElement"];
    return Is(active, "object") && !active.isNull() && canvas.call<bool>("contains", active);
}

// Whether the keyboard comes to the canvas: its document has the focus (not another
// frame of the page, another tab or another program), and the canvas holds it there.
bool CanvasHasKeyboard(const emscripten::val& canvas) {
    return emscripten::val::global("document").call<bool>("hasFocus") && CanvasHoldsFocus(canvas);
}

// Whether the page is a frame in another page, as in a game portal, rather than the
// browser tab's own page.
bool PageIsFramed() {
    const emscripten::val window = emscripten::val::global("window");
    return !window["self"].strictlyEquals(window["top"]);
}

// What a key the player uses does with the browser's own meaning of it (scrolling, moving
// the focus through the page), which a key the game takes must not also have.
enum class TDefault {
    // Kept always: Escape, whose other uses (the browser's own, leaving full screen
    // say) stand beside the game's.
    Kept,
    // Kept where the game leaves the key unused: arrows, Space and Enter scroll the page
    // only where they do nothing in the game.
    KeptUnlessTaken,
    // Tab moves the focus through the game's own order; in a frame, past either end of
    // it the key is the page's, whose focus then moves on out of the game.
    KeptPastTheEnds,
};

// The keys a player uses here: Escape for the menu bar, and those that move the focus
// between buttons and press them. By the DOM's name of the key, and by its place on the
// keyboard where the browser names it "Unidentified" (as WebKitGTK names Shift+Tab, which
// X11 calls ISO_Left_Tab). No other key reaches the game, nor loses its meaning in the page.
struct TKeyName {
    const char* name;
    const char* code;
    Qt::Key key;
    const char* text;
    TDefault browserDefault;
};
constexpr TKeyName ForwardedKeys[] = {
    {"Escape", "Escape", Qt::Key_Escape, "\x1b", TDefault::Kept},
    {"Enter", "Enter", Qt::Key_Return, "\r", TDefault::KeptUnlessTaken},
    {" ", "Space", Qt::Key_Space, " ", TDefault::KeptUnlessTaken},
    {"Tab", "Tab", Qt::Key_Tab, "\t", TDefault::KeptPastTheEnds},
    {"ArrowLeft", "ArrowLeft", Qt::Key_Left, "", TDefault::KeptUnlessTaken},
    {"ArrowRight", "ArrowRight", Qt::Key_Right, "", TDefault::KeptUnlessTaken},
    {"ArrowUp", "ArrowUp", Qt::Key_Up, "", TDefault::KeptUnlessTaken},
    {"ArrowDown", "ArrowDown", Qt::Key_Down, "", TDefault::KeptUnlessTaken},
};

const TKeyName* KnownKey(const EmscriptenKeyboardEvent& dom) {
    const bool unnamed = std::strcmp(dom.key, "Unidentified") == 0;
    for (const TKeyName& known : ForwardedKeys) {
        if (std::strcmp(unnamed ? known.code : known.name, unnamed ? dom.code : dom.key) == 0)
            return &known;
    }
    return nullptr;
}

// Watches the application's events: the key and touch events Qt itself delivers, so
// that those are not sent again, and its quitting. Makes the game's window the active
// one while its canvas has the keyboard, as a desktop window is while it has the screen's.
class TPageBridge : public QObject {
public:
    TPageBridge()
        : touchScreen_(QStringLiteral("page touch screen"), 1,
                       QInputDevice::DeviceType::TouchScreen, QPointingDevice::PointerType::Finger,
                       QPointingDevice::Capability::Position | QPointingDevice::Capability::Area |
                           QPointingDevice::Capability::NormalizedPosition,
                       10, 0),
          framed_(PageIsFramed()) {
        QWindowSystemInterface::registerInputDevice(&touchScreen_);
        qApp->installEventFilter(this);
    }

    void Watch(QWidget* window, const emscripten::val& canvas) {
        window_ = window;
        canvas_ = canvas;
        // The order begins where the window starts it, as it first shows: Qt's ring may
        // hold controls shown only later (the bar's buttons) before that one.
        orderFirst_ = FocusChain::First(window);
        // Qt activates a window of its own accord too (the last one left, when another
        // goes while none is active): not while the canvas does not even hold its page's
        // focus, as in a portal's frame before the player's first click.
        connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* active) {
            if (active == nullptr || CanvasHoldsFocus(canvas_)) return;
            QTimer::singleShot(0, this, [this] {
                if (!CanvasHoldsFocus(canvas_)) SetActive(false);
            });
        });
    }

    // The window is active while the canvas has the keyboard. Qt's plugin never asks: a
    // window it shows stays active whatever the page does with its focus, and one that
    // never had the keyboard would show a focused control it does not have.
    void SetActive(bool active) {
        QWindow* window = window_ ? window_->windowHandle() : nullptr;
        if (window == nullptr || active == (QGuiApplication::focusWindow() == window)) return;
        QWindowSystemInterface::handleWindowActivated<QWindowSystemInterface::SynchronousDelivery>(
            active ? window : nullptr, Qt::ActiveWindowFocusReason);
    }

    // The canvas took the focus: the window is active at once, before the press or key
    // that follows reaches it.
    void FocusCame() { SetActive(true); }

    // The canvas lost the focus: to what, the page knows only once the move is over (to
    // another frame of the page, another tab or program, or something in the canvas).
    void FocusWent() {
        QTimer::singleShot(0, this, [this] { SetActive(CanvasHasKeyboard(canvas_)); });
    }

    // Whether Qt has delivered an input event since the last call: the page's listeners
    // run after Qt's, so an event Qt delivers is known by then.
    bool DeliveredByQt() {
        const bool delivered = delivered_;
        delivered_ = false;
        return delivered;
    }

    // Delivers a key Qt did not, and says whether the browser must not also do its own
    // with it (preventDefault). A key's release goes where its press went, and keeps the
    // browser's meaning where the press kept it.
    bool Forward(QEvent::Type type, const EmscriptenKeyboardEvent& dom) {
        const bool byQt = DeliveredByQt();
        // By the key's place on the keyboard, which stays whatever Shift makes of it.
        const std::string place = dom.code[0] != '\0' ? dom.code : dom.key;
        const TKeyName* known = KnownKey(dom);
        if (type == QEvent::KeyRelease) {
            const auto pressed = held_.find(place);
            if (pressed == held_.end()) return false;
            const bool taken = pressed->second;
            held_.erase(pressed);
            if (!byQt && known != nullptr) Send(type, *known, dom);
            return taken;
        }
        held_.erase(place);
        if (byQt || known == nullptr) return false;
        // A key comes to the canvas only while it has the focus, whatever the window heard.
        SetActive(true);
        // In a frame, Tab past the game's last control (or Shift+Tab before its first) is
        // the page's: the browser moves the focus on out of the game, where on a page of
        // its own Qt's walk goes round to the other end.
        if (known->browserDefault == TDefault::KeptPastTheEnds && framed_ && window_ &&
            FocusChain::AtEnd(window_, !dom.shiftKey, orderFirst_))
            return false;
        const std::optional<bool> accepted = Send(type, *known, dom);
        if (!accepted) return false;
        bool taken = false;
        switch (known->browserDefault) {
            case TDefault::Kept:
                break;
            case TDefault::KeptUnlessTaken:
                taken = *accepted;
                break;
            case TDefault::KeptPastTheEnds:
                taken = true;
                break;
        }
        held_[place] = taken;
        return taken;
    }

    // Touches go to the window as the touch screen's: Qt turns them into the mouse events
    // of a tap, and of a drag, that the game's buttons and swipes answer.
    bool Forward(int type, const EmscriptenTouchEvent& dom) {
        if (DeliveredByQt()) return false;
        const QScreen* screen = QGuiApplication::primaryScreen();
        if (screen == nullptr) return false;
        const QSizeF size = screen->geometry().size();
        // A lifted finger is still listed, as a changed one, by the event that lifts it.
        const bool lifted =
            type == EMSCRIPTEN_EVENT_TOUCHEND || type == EMSCRIPTEN_EVENT_TOUCHCANCEL;
        QList<QWindowSystemInterface::TouchPoint> points;
        QPointF first;
        for (int i = 0; i < dom.numTouches; ++i) {
            const EmscriptenTouchPoint& touch = dom.touches[i];
            QWindowSystemInterface::TouchPoint point;
            point.id = int(touch.identifier);
            const QPointF at = screen->geometry().topLeft() + QPointF(touch.targetX, touch.targetY);
            if (points.isEmpty()) first = at;
            point.area = QRectF(at - QPointF(4, 4), QSizeF(8, 8));
            point.normalPosition = QPointF(at.x() / size.width(), at.y() / size.height());
            point.pressure = touch.isChanged && lifted ? 0 : 1;
            point.state = !touch.isChanged                      ? QEventPoint::State::Stationary
                          : type == EMSCRIPTEN_EVENT_TOUCHSTART ? QEventPoint::State::Pressed
                          : lifted                              ? QEventPoint::State::Released
                                                                : QEventPoint::State::Updated;
            points << point;
        }
        QWindow* window = QGuiApplication::topLevelAt(first.toPoint());
        if (window == nullptr) window = QGuiApplication::focusWindow();
        if (window == nullptr || points.isEmpty()) return false;
        // What this delivers is not Qt's own delivery.
        forwarding_ = true;
        QWindowSystemInterface::handleTouchEvent<QWindowSystemInterface::SynchronousDelivery>(
            window, &touchScreen_, points);
        forwarding_ = false;
        // Taken: the browser must not also make mouse events of a tap, nor scroll. A
        // touchcancel is the browser's own word that it has taken the touch over, and
        // can never be cancelled. (Where the browser will not let any other touch be
        // cancelled, as while it scrolls, the page keeps the attempt from being made.)
        return type != EMSCRIPTEN_EVENT_TOUCHCANCEL;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::KeyPress:
            case QEvent::KeyRelease:
            case QEvent::TouchBegin:
            case QEvent::TouchUpdate:
            case QEvent::TouchEnd:
                if (event->spontaneous() && !forwarding_) delivered_ = true;
                break;
            default:
                break;
        }
        if (event->type() == QEvent::Quit && watched == qApp && !ended_) {
            ended_ = true;
            // Nothing of the game stays on the page, nor draws for it.
            QApplication::closeAllWindows();
            BrowserPage::ShowEnded();
        }
        return false;
    }

private:
    // Sends the key to the window with the focus; whether the game accepted it, where
    // there is such a window.
    static std::optional<bool> Send(QEvent::Type type, const TKeyName& known,
                                    const EmscriptenKeyboardEvent& dom) {
        QWindow* window = QGuiApplication::focusWindow();
        if (window == nullptr) return std::nullopt;
        Qt::KeyboardModifiers modifiers;
        if (dom.shiftKey) modifiers |= Qt::ShiftModifier;
        if (dom.ctrlKey) modifiers |= Qt::ControlModifier;
        if (dom.altKey) modifiers |= Qt::AltModifier;
        if (dom.metaKey) modifiers |= Qt::MetaModifier;
        const Qt::Key key = known.key == Qt::Key_Tab && dom.shiftKey ? Qt::Key_Backtab : known.key;
        QKeyEvent event(type, key, modifiers, QString::fromLatin1(known.text), dom.repeat != 0);
        QCoreApplication::sendEvent(window, &event);
        return event.isAccepted();
    }

    QPointingDevice touchScreen_;
    const bool framed_;
    QPointer<QWidget> window_;
    QPointer<QWidget> orderFirst_;
    emscripten::val canvas_ = emscripten::val::undefined();
    // The keys pressed and forwarded, by their place on the keyboard: whether the press
    // was taken from the browser.
    std::map<std::string, bool> held_;
    bool delivered_ = false;
    bool forwarding_ = false;
    bool ended_ = false;
};

EM_BOOL OnTouch(int eventType, const EmscriptenTouchEvent* dom, void* bridge) {
    return static_cast<TPageBridge*>(bridge)->Forward(eventType, *dom) ? EM_TRUE : EM_FALSE;
}

EM_BOOL OnKey(int eventType, const EmscriptenKeyboardEvent* dom, void* bridge) {
    const QEvent::Type type =
        eventType == EMSCRIPTEN_EVENT_KEYDOWN ? QEvent::KeyPress : QEvent::KeyRelease;
    return static_cast<TPageBridge*>(bridge)->Forward(type, *dom) ? EM_TRUE : EM_FALSE;
}

EM_BOOL OnFocus(int eventType, const EmscriptenFocusEvent*, void* bridge) {
    auto* page = static_cast<TPageBridge*>(bridge);
    if (eventType == EMSCRIPTEN_EVENT_FOCUS) {
        page->FocusCame();
    } else {
        page->FocusWent();
    }
    // Only watched: the focus moves as the browser moves it.
    return EM_FALSE;
}
}  // namespace

// As the page handed it to Qt (its qtContainerElements): the page names it, and Qt's
// plugin itself finds it again by its id.
emscripten::val BrowserPage::QtCanvas() {
    const emscripten::val elements = emscripten::val::module_property("qtContainerElements");
    if (!Is(elements, "object") || !Is(elements[0], "object")) return emscripten::val::undefined();
    return elements[0];
}

emscripten::val BrowserPage::ViewCanvas() {
    const emscripten::val page = Page();
    if (!Is(page, "object") || !Is(page["viewCanvas"], "function"))
        return emscripten::val::undefined();
    const emscripten::val canvas = page.call<emscripten::val>("viewCanvas");
    return Is(canvas, "object") ? canvas : emscripten::val::undefined();
}

bool BrowserPage::PointerIsCoarse() {
    const emscripten::val window = emscripten::val::global("window");
    if (!Is(window["matchMedia"], "function")) return false;
    return window.call<emscripten::val>("matchMedia", std::string("(pointer: coarse)"))["matches"].as<bool>();
}

bool BrowserPage::FoundWebGL2() {
    const emscripten::val page = Page();
    return Is(page, "object") && page["foundWebGL2"].isTrue();
}

void BrowserPage::ShowProblems(const QStringList& problems) {
    const emscripten::val page = Page();
    if (page.isUndefined()) return;
    emscripten::val lines = emscripten::val::array();
    for (const QString& problem : problems) lines.call<void>("push", problem.toStdString());
    page.call<void>("showProblems", lines);
}

void BrowserPage::ShowEnded() {
    const emscripten::val page = Page();
    if (!page.isUndefined()) page.call<void>("showEnded");
}

void BrowserPage::Join(QWidget* window) {
    // One for the program's life, owned by the application object.
    static auto* bridge = [] {
        auto* made = new TPageBridge;
        made->setParent(qApp);
        return made;
    }();
    const emscripten::val canvas = BrowserPage::QtCanvas();
    const std::string selector = QtCanvasSelector();
    if (selector.empty()) {
        // Nothing to listen to: the window takes whatever keys Qt's plugin delivers.
        window->activateWindow();
        return;
    }
    bridge->Watch(window, canvas);
    const char* target = selector.c_str();
    // Qt's plugin listens to the canvas's keys, touches, wheel and focus through
    // Emscripten as well, and would take every key the game accepts from the browser,
    // cancelling what the browser does with it (Escape's default among them, and Tab's
    // way out of a portal's frame): those listeners go, and the bridge's listen alone.
    // (Emscripten takes every listener it holds off a canvas whose WebGL context is
    // destroyed, as the start-up check's was, which once did this by the way.)
    emscripten_set_keydown_callback(target, nullptr, EM_FALSE, nullptr);
    emscripten_set_keyup_callback(target, nullptr, EM_FALSE, nullptr);
    emscripten_set_focus_callback(target, nullptr, EM_FALSE, nullptr);
    emscripten_set_wheel_callback(target, nullptr, EM_FALSE, nullptr);
    emscripten_set_touchstart_callback(target, nullptr, EM_FALSE, nullptr);
    emscripten_set_touchmove_callback(target, nullptr, EM_FALSE, nullptr);
    emscripten_set_touchend_callback(target, nullptr, EM_FALSE, nullptr);
    emscripten_set_touchcancel_callback(target, nullptr, EM_FALSE, nullptr);
    // After Qt's own listeners on the same canvas (its pointer listeners, which stay),
    // so that whatever Qt delivers is known by then.
    constexpr EM_BOOL afterTargetPhase = EM_FALSE;
    emscripten_set_keydown_callback(target, bridge, afterTargetPhase, OnKey);
    emscripten_set_keyup_callback(target, bridge, afterTargetPhase, OnKey);
    emscripten_set_touchstart_callback(target, bridge, afterTargetPhase, OnTouch);
    emscripten_set_touchmove_callback(target, bridge, afterTargetPhase, OnTouch);
    emscripten_set_touchend_callback(target, bridge, afterTargetPhase, OnTouch);
    emscripten_set_touchcancel_callback(target, bridge, afterTargetPhase, OnTouch);
    emscripten_set_focus_callback(target, bridge, afterTargetPhase, OnFocus);
    emscripten_set_blur_callback(target, bridge, afterTargetPhase, OnFocus);
    // Active from the start where the page gave the canvas the focus (a page of its own);
    // in a frame the window waits for the player's click, tap or Tab.
    bridge->SetActive(CanvasHoldsFocus(canvas));
}
