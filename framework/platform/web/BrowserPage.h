#pragma once

#include <QStringList>

// The web page the browser build runs in (packaging/web): the game's window fills its
// canvas, and the page shows what the program cannot show in a window of its own.
namespace BrowserPage {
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
