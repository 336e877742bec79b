#pragma once

#include <QApplication>
#include <QString>

// Start-up steps every program built on this framework shares, the application and
// its tests alike.
namespace Application {
// Before the application object exists: the port's graphics set-up, the format every
// widget that draws in 3D asks for (framework/platform/Port.h).
void PrepareGraphics();
// Makes the application object, with the port's allocator settings; once it is made,
// sets the fonts going on a thread of their own (the carried font registered, Qt's
// fallback fonts listed) and settles the port's graphics set-up. Where Qt cannot open a
// window system (no display set, a display that does not answer, a missing Wayland
// socket), ends the process with one line on stderr naming the display tried, and
// status 1.
QApplication Create(int& argc, char* argv[]);
// After it exists: checks that the machine has OpenGL to draw with (OpenGL ES where
// only that is enough) while the fonts are still being read, then gives the default
// font its Japanese fallback and checks that it can draw `texts`. Reports what is
// missing and returns false.
bool CheckMachine(const QString& texts);
}  // namespace Application
