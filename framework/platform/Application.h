#pragma once

#include <QApplication>
#include <QString>

// Start-up steps every program built on this framework shares, the application and
// its tests alike.
namespace Application {
// Before the application object exists: the port's graphics set-up, the format every
// widget that draws in 3D asks for (framework/platform/Port.h).
void PrepareGraphics();
// Makes the application object, with the port's allocator settings. Where Qt cannot
// open a window system (no display set, a display that does not answer, a missing
// Wayland socket), ends the process with one line on stderr naming the display tried,
// and status 1.
QApplication Create(int& argc, char* argv[]);
// After it exists: checks that the machine can draw `texts` and has OpenGL to draw with
// (OpenGL ES where only that is enough), the fonts on a thread of their own meanwhile,
// and gives the default font its Japanese fallback. Reports what is missing and returns
// false.
bool CheckMachine(const QString& texts);
}  // namespace Application
