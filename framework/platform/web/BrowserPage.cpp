#include "framework/platform/web/BrowserPage.h"

#include <emscripten/html5.h>
#include <emscripten/val.h>
#include <qpa/qwindowsysteminterface.h>

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointingDevice>
#include <QScreen>
#include <QWindow>
#include <cstring>

namespace {
// The page's side: an object its loader sets up.
emscripten::val Page() { return emscripten::val::global("mojiPage"); }

bool Is(const emscripten::val& value, const char* type) {
    return value.typeOf().as<std::string>() == type;
}

// Qt's canvas, as the page handed it to Qt (its qtContainerElements): the page names it,
// and Qt's plugin itself finds it again by its id.
std::string QtCanvasSelector() {
    const emscripten::val elements = emscripten::val::module_property("qtContainerElements");
    if (!Is(elements, "object") || !Is(elements[0], "object")) return {};
    return "#" + elements[0]["id"].as<std::string>();
}

// The keys a player uses here: Escape for the menu bar, and those that move the focus
// between buttons and press them. By the DOM's name of the key.
struct TKeyName {
    const char* name;
    Qt::Key key;
    const char* text;
};
constexpr TKeyName ForwardedKeys[] = {
    {"Escape", Qt::Key_Escape, "\x1b"}, {"Enter", Qt::Key_Return, "\r"},
    {" ", Qt::Key_Space, " "},          {"Tab", Qt::Key_Tab, "\t"},
    {"ArrowLeft", Qt::Key_Left, ""},    {"ArrowRight", Qt::Key_Right, ""},
    {"ArrowUp", Qt::Key_Up, ""},        {"ArrowDown", Qt::Key_Down, ""},
};

// Watches the application's events: the key and touch events Qt itself delivers, so
// that those are not sent again, and its quitting.
class TPageBridge : public QObject {
public:
    TPageBridge()
        : touchScreen_(QStringLiteral("page touch screen"), 1,
                       QInputDevice::DeviceType::TouchScreen, QPointingDevice::PointerType::Finger,
                       QPointingDevice::Capability::Position | QPointingDevice::Capability::Area |
                           QPointingDevice::Capability::NormalizedPosition,
                       10, 0) {
        QWindowSystemInterface::registerInputDevice(&touchScreen_);
        qApp->installEventFilter(this);
    }

    // Whether Qt has delivered an input event since the last call: the page's listeners
    // run after Qt's, so an event Qt delivers is known by then.
    bool DeliveredByQt() {
        const bool delivered = delivered_;
        delivered_ = false;
        return delivered;
    }

    bool Forward(QEvent::Type type, const EmscriptenKeyboardEvent& dom) {
        if (DeliveredByQt()) return false;
        const TKeyName* known = nullptr;
        for (const TKeyName& candidate : ForwardedKeys) {
            if (std::strcmp(candidate.name, dom.key) == 0) known = &candidate;
        }
        QWindow* window = QGuiApplication::focusWindow();
        if (known == nullptr || window == nullptr) return false;
        Qt::KeyboardModifiers modifiers;
        if (dom.shiftKey) modifiers |= Qt::ShiftModifier;
        if (dom.ctrlKey) modifiers |= Qt::ControlModifier;
        if (dom.altKey) modifiers |= Qt::AltModifier;
        if (dom.metaKey) modifiers |= Qt::MetaModifier;
        const Qt::Key key =
            known->key == Qt::Key_Tab && dom.shiftKey ? Qt::Key_Backtab : known->key;
        QKeyEvent event(type, key, modifiers, QString::fromLatin1(known->text), dom.repeat != 0);
        QCoreApplication::sendEvent(window, &event);
        // Taken: the browser must not also move its own focus or scroll.
        return true;
    }

    // Touches go to the window as the touch screen's: Qt turns them into the mouse events
    // of a tap, and of a drag, that the game's buttons and swipes answer.
    bool Forward(int type, const EmscriptenTouchEvent& dom) {
        if (DeliveredByQt()) return false;
        const QScreen* screen = QGuiApplication::primaryScreen();
        if (screen == nullptr) return false;
        const QSizeF size = screen->geometry().size();
        QList<QWindowSystemInterface::TouchPoint> points;
        QPointF first;
        for (int i = 0; i < dom.numTouches; ++i) {
            const EmscriptenTouchPoint& touch = dom.touches[i];
            // A lifted finger is still listed, as a changed one, by the event that lifts it.
            const bool lifted =
                type == EMSCRIPTEN_EVENT_TOUCHEND || type == EMSCRIPTEN_EVENT_TOUCHCANCEL;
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
        // Taken: the browser must not also make mouse events of a tap, nor scroll.
        return true;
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
    QPointingDevice touchScreen_;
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
}  // namespace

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

void BrowserPage::Join() {
    // One for the program's life, owned by the application object.
    static auto* bridge = [] {
        auto* made = new TPageBridge;
        made->setParent(qApp);
        return made;
    }();
    // After Qt's own listeners on the same canvas, so that whatever Qt delivers is
    // known by then.
    constexpr EM_BOOL afterTargetPhase = EM_FALSE;
    const std::string selector = QtCanvasSelector();
    if (selector.empty()) return;
    const char* canvas = selector.c_str();
    emscripten_set_keydown_callback(canvas, bridge, afterTargetPhase, OnKey);
    emscripten_set_keyup_callback(canvas, bridge, afterTargetPhase, OnKey);
    emscripten_set_touchstart_callback(canvas, bridge, afterTargetPhase, OnTouch);
    emscripten_set_touchmove_callback(canvas, bridge, afterTargetPhase, OnTouch);
    emscripten_set_touchend_callback(canvas, bridge, afterTargetPhase, OnTouch);
    emscripten_set_touchcancel_callback(canvas, bridge, afterTargetPhase, OnTouch);
}
