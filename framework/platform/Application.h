#pragma once

#include <QApplication>
#include <QString>

// Start-up steps every program built on this framework shares, the application and
// its tests alike.
namespace Application {
// Before the application object exists: OpenGL 3.3 core with a depth buffer and no
// multisampling for every widget that draws in 3D. On Windows it first settles who draws:
// the system's OpenGL, or the software renderer beside the executable where the system's
// cannot (framework/platform/windows/SoftwareOpenGLWindows.h).
void PrepareGraphics();
// Makes the application object. Where Qt cannot open a window system (no display set,
// a display that does not answer, a missing Wayland socket), ends the process with one
// line on stderr naming the display tried, and status 1.
QApplication Create(int& argc, char* argv[]);
// After it exists: gives the default font its Japanese fallback, then checks that the
// machine can draw `texts` and has OpenGL to draw with (OpenGL ES where only that is
// enough). Reports what is missing and returns false.
bool CheckMachine(const QString& texts);
}  // namespace Application
