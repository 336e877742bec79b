#include "framework/BrowserPage.h"

#include <emscripten/html5.h>
#include <emscripten/val.h>

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QWindow>

#include <cstring>

namespace {
// The page's side: an object its loader sets up (packaging/web/loader.js). A page
// without it, such as Qt's sample page, only gets the console.
emscripten::val Page() { return emscripten::val::global("mojiPage"); }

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

// Watches the application's events: the key events Qt itself delivers, so that those
// are not sent again, and its quitting.
class TPageBridge : public QObject {
public:
    TPageBridge() { qApp->installEventFilter(this); }

    bool Forward(QEvent::Type type, const EmscriptenKeyboardEvent& dom) {
        const bool deliveredByQt = delivered_;
        delivered_ = false;
        if (deliveredByQt) return false;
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
        const Qt::Key key = known->key == Qt::Key_Tab && dom.shiftKey ? Qt::Key_Backtab : known->key;
        QKeyEvent event(type, key, modifiers, QString::fromLatin1(known->text), dom.repeat != 0);
        QCoreApplication::sendEvent(window, &event);
        // Taken: the browser must not also move its own focus or scroll.
        return true;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const bool key = event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease;
        if (key && event->spontaneous()) delivered_ = true;
        if (event->type() == QEvent::Quit && watched == qApp && !ended_) {
            ended_ = true;
            // Nothing of the game stays on the page, nor draws for it.
            QApplication::closeAllWindows();
            BrowserPage::ShowEnded();
        }
        return false;
    }

private:
    bool delivered_ = false;
    bool ended_ = false;
};

EM_BOOL OnKey(int eventType, const EmscriptenKeyboardEvent* dom, void* bridge) {
    const QEvent::Type type = eventType == EMSCRIPTEN_EVENT_KEYDOWN ? QEvent::KeyPress : QEvent::KeyRelease;
    return static_cast<TPageBridge*>(bridge)->Forward(type, *dom) ? EM_TRUE : EM_FALSE;
}
}  // namespace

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
    emscripten_set_keydown_callback("#qtcanvas", bridge, afterTargetPhase, OnKey);
    emscripten_set_keyup_callback("#qtcanvas", bridge, afterTargetPhase, OnKey);
}
