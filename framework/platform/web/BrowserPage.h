#pragma once

#include <emscripten/val.h>

#include <QStringList>

#include <string>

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
// Whether the device's main pointer is coarse, a finger: the browser's (pointer: coarse).
bool PointerIsCoarse();
// Shows `problems` in the page, in place of the game, which then does not start. A
// browser program has no modal boxes: nothing could wait for one to be dismissed.
void ShowProblems(const QStringList& problems);
// Tells the page that the game has ended, so it can say so and offer to start it
// again, rather than leave its last picture standing.
void ShowEnded();
// Joins the running program to its page, once its window shows there:
// - When the program quits, its windows close and the page says that it has ended
//   (a browser program's event loop never returns, so nothing else would show it).
// - The keys and touches the game answers reach its windows. Qt 6.4's browser plugin
//   listens to the canvas's keys and touches but, in the browsers tried, delivers none
//   of them; what it has not delivered by the time the page's own listener runs is
//   delivered here, so nothing is taken twice.
void Join();
}  // namespace BrowserPage
