// Windows: the graphics driver's OpenGL, or the software renderer the game carries
// where the driver falls short.
#include "framework/platform/Port.h"
#include "framework/platform/windows/SoftwareOpenGLWindows.h"

#include <QSurfaceFormat>

void Port::PrepareGraphics() {
    // Where the system's OpenGL cannot draw the 3D view, the software renderer the game
    // carries does. Finding out is begun here and goes on beside the making of the
    // application object; Qt must be told before it loads OpenGL for its first context.
    SoftwareOpenGL::StartChoosing();
    QSurfaceFormat::setDefaultFormat(StartupCheck::GraphicsFormat(false));
}

void Port::SettleGraphics() { SoftwareOpenGL::FinishChoosing(); }

// Nothing to tune: the settings that keep freed frame-sized buffers from lingering in the
// heap are glibc's (platform/linux/LinuxPort.cpp).
void Port::TuneAllocator() {}

// Desktop OpenGL only: Windows' drivers offer no OpenGL ES, and where desktop OpenGL
// falls short the software renderer has already taken over. Where it cannot, the probe
// has already found what there is, and the driver is not asked again.
std::optional<StartupCheck::TOpenGL> Port::ChooseOpenGL() {
    const SoftwareOpenGL::TChoice& choice = SoftwareOpenGL::Chosen();
    if (SoftwareOpenGL::KnownToFallShort(choice)) return choice.probe->offered;
    return StartupCheck::OpenGLFound();
}

QString Port::NeededOpenGL() { return StartupCheck::Named(StartupCheck::NeededOpenGL); }
