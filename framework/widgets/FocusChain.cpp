#include "framework/widgets/FocusChain.h"

#include <QGuiApplication>
#include <QStyleHints>
#include <QWidget>

namespace {
// The end of a chain of focus proxies: the widget that takes the focus for `widget`.
QWidget* DeepestProxy(const QWidget* widget) {
    QWidget* proxy = widget->focusProxy();
    while (proxy != nullptr && proxy->focusProxy() != nullptr) proxy = proxy->focusProxy();
    return proxy;
}

// The same tests, in the same order, as QApplication's own walk: it goes along the ring
// from `from` once round, taking the first control that qualifies going forward and the
// last one going back, and notes whether it passed the order's first place (`first`,
// or the window itself) before it.
FocusChain::TStep Walk(const QWidget* window, const QWidget* from, bool forward,
                       const QWidget* first) {
    // Some platforms let Tab reach only the controls that take the focus from the mouse too.
    const Qt::FocusPolicy needed =
        QGuiApplication::styleHints()->tabFocusBehavior() == Qt::TabFocusAllControls
            ? Qt::TabFocus
            : Qt::StrongFocus;
    QWidget* chosen = nullptr;
    QWidget* chosenProxy = nullptr;
    bool seenFirst = false;
    bool chosenAfterFirst = false;
    for (QWidget* test = from->nextInFocusChain(); test != nullptr && test != from;
         test = test->nextInFocusChain()) {
        if (first != nullptr ? test == first : test->isWindow()) seenFirst = true;
        QWidget* proxy = DeepestProxy(test);
        const QWidget* taker = proxy != nullptr ? proxy : test;
        const Qt::FocusPolicy policy = taker->isEnabled() ? taker->focusPolicy() : Qt::NoFocus;
        const bool takesTab = (policy & needed) == needed;
        // Into or out of a compound control through its proxy, not round and round in it.
        const bool composite =
            proxy != nullptr && (forward ? proxy->isAncestorOf(test) : test->isAncestorOf(proxy));
        const QWidget* last = chosen != nullptr ? chosen : from;
        const bool subWindowKept =
            !(last->windowType() == Qt::SubWindow && !last->isAncestorOf(test)) &&
            (window->windowType() != Qt::SubWindow || window->isAncestorOf(test));
        if (takesTab && !composite && test->isVisibleTo(window) && test->isEnabled() &&
            subWindowKept && proxy != from) {
            chosen = test;
            chosenProxy = proxy;
            if (seenFirst) chosenAfterFirst = true;
            if (forward) break;
        }
    }
    if (chosen == nullptr) return {};
    // Focus given to a control with a proxy lands on the proxy.
    return {chosenProxy != nullptr ? chosenProxy : chosen,
            forward ? chosenAfterFirst : !chosenAfterFirst};
}
}  // namespace

FocusChain::TStep FocusChain::Step(const QWidget* window, bool forward, const QWidget* first) {
    const QWidget* from = window->focusWidget() != nullptr ? window->focusWidget() : window;
    return Walk(window, from, forward, first);
}

bool FocusChain::AtEnd(const QWidget* window, bool forward, const QWidget* first) {
    const TStep step = Step(window, forward, first);
    return step.to == nullptr || step.wraps;
}

QWidget* FocusChain::First(const QWidget* window) { return Walk(window, window, true, nullptr).to; }
