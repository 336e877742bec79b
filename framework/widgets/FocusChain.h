#pragma once

class QWidget;

// A window's Tab order, walked as Qt walks it on Tab and Shift+Tab: from the window's
// focused control (or the window itself, where none has the focus) along its focus
// chain, to the next control that takes the focus from Tab (shown, enabled, with Tab in
// its focus policy or its focus proxy's). The chain is a ring, and Qt's walk goes on
// round it; a window that is one stop in a larger order, such as a game in a web page,
// must know when a step goes round, to let the focus go on out of it instead.
//
// Where the ring begins is the window's own place in it, for Qt. That is not always
// where the window's order begins: controls made before the others and shown only
// later (the buttons of a bar that slides open) stand in the ring after the window and
// before the controls it starts with, even where the window puts them after those. So
// the order's first control can be named: a step past it goes round.
namespace FocusChain {
struct TStep {
    // The control the focus would land on (a focus proxy where the next control has
    // one); null where no other control takes it.
    QWidget* to = nullptr;
    // Whether the step goes round past the order's end (Tab) or its start (Shift+Tab).
    bool wraps = false;
};

// Where Tab (`forward`) or Shift+Tab would take the focus in `window`, in an order that
// begins at `first`, or at the window's own place in the ring where that is null.
TStep Step(const QWidget* window, bool forward, const QWidget* first = nullptr);

// Whether the focus stands at that end of the order: the step would go round, or there
// is nowhere to go.
bool AtEnd(const QWidget* window, bool forward, const QWidget* first = nullptr);

// The control Tab would give the focus to from the window itself: the order's first, of
// the controls shown now. Null where none takes the focus from Tab.
QWidget* First(const QWidget* window);
}  // namespace FocusChain
