#pragma once

#include <QString>

// Start-up steps every program of this framework shares, the game and its tests alike.
namespace Application {
// Before the application object exists: OpenGL 3.3 core with a depth buffer and no
// multisampling for every widget that draws in 3D.
void PrepareGraphics();
// After it exists: gives the default font its Japanese fallback, then checks that the
// machine can draw `texts` and has OpenGL. Reports what is missing and returns false.
bool CheckMachine(const QString& texts);
}  // namespace Application
