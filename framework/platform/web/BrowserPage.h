#pragma once

#include <emscripten/val.h>

#include <QStringList>

#include <string>

class QWidget;

// The web page the browser build runs in, and the one place the program speaks to it:
// the other side of this is packaging/web/loader.js. The game's window fills Qt's
// canvas, the 3D view draws in a canvas the page lends it, and the page shows what the
// program cannot show in a window of its own. A page without the game's loader, such as
// Qt's sample page, lends no canvas and shows nothing: the program then only writes to
// the console.
namespace BrowserPage {
// The page's canvas for the 3D view, made on first asking; undefined where the page
// lends none.
emscripten::val ViewCanvas();
// Qt's canvas, as the page handed it to Qt; undefined where the page names none.
emscripten::val QtCanvas();
// Whether the device's main pointer is coarse, a finger: the browser's (pointer: coarse).
bool PointerIsCoarse();
// Whether the page made a WebGL 2 context before it started the program.
bool FoundWebGL2();
// Shows `problems` in the page, in place of the game, which then does not start. A
// browser program has no modal boxes: nothing could wait for one to be dismissed.
void ShowProblems(const QStringList& problems);
// Tells the page that the game has ended, so it can say so and offer to start it
// again, rather than leave its last picture standing.
void ShowEnded();
// Joins the running program to its page, once its window shows there:
// - When the program quits, its windows close and the page says that it has ended
//   (a browser program's event loop never returns, so nothing else would show it).
// - The window is the active one while Qt's canvas has the keyboard (the page's focus,
//   and the browser's), and not otherwise, as a desktop window is active while it has
//   the screen's: what the game does when it loses activation (the menu bar closes) it
//   does when the player turns to another part of a portal's page. The page gives the
//   canvas the focus on a click, tap or touch, and by itself only as a page of its own
//   (or a frame the player gave the focus to while it loaded).
// - The keys and touches the game answers reach its windows. Qt 6.4's browser plugin
//   listens to the canvas's keys and touches too, but would cancel the browser's own
//   meaning of every key it delivers: its listeners are taken off, and the keys and
//   touches delivered here; what Qt delivers all the same by the time the page's own
//   listener runs is not delivered again, so nothing is taken twice. Only Escape, Tab, Enter, Space and the
//   arrows reach the game; every other key keeps its meaning in the page. Of those,
//   Escape always keeps it too (whatever the browser does with it stands), Enter, Space and
//   the arrows lose it (no scrolling, no pressing) only where the game takes them, and
//   Tab walks the game's own order, except that in a frame, past its last control or
//   before its first, it moves the focus on out of the game instead of round to the
//   other end. A key's release does as its press did.
// - Touches are the game's: the browser makes no mouse events of them and scrolls
//   nothing. (A touch the browser no longer lets anyone cancel, a touchcancel among
//   them, the page keeps from being tried: loader.js.)
void Join(QWidget* window);
}  // namespace BrowserPage
