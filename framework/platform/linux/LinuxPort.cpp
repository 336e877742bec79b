// Linux: X11 or Wayland, whatever OpenGL the driver offers, and glibc's allocator.
#include "framework/platform/Port.h"

#include <QSurfaceFormat>

#ifdef __GLIBC__
#include <malloc.h>
#endif

void Port::PrepareGraphics() { QSurfaceFormat::setDefaultFormat(StartupCheck::GraphicsFormat(false)); }

// Nothing was begun that could still be running.
void Port::SettleGraphics() {}

void Port::TuneAllocator() {
#ifdef __GLIBC__
    // glibc raises the size from which it maps blocks of their own to the largest block
    // freed so far. Once the 3D view's canvas has grown, its frame-sized buffers would
    // then come from the heap and, freed, stay there as holes (6 to 12 MB at full
    // screen); a fixed size hands them back to the system when they go.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    // A fixed mapping size also fixes the size from which the heap's free top goes back
    // to the system, at 128 KiB. Every frame the software renderer takes about 1 MB of
    // scratch in small blocks and frees it (1.3 MB for a tumbling grid at 3840 x 2160):
    // with that trim size the heap would shrink and grow again 33 times a second, each
    // time faulting its pages in anew. A frame's scratch stays below this one.
    mallopt(M_TRIM_THRESHOLD, 2 * 1024 * 1024);
#endif
}

std::optional<StartupCheck::TOpenGL> Port::ChooseOpenGL() {
    using namespace StartupCheck;
    const std::optional<TOpenGL> desktop = OpenGLFound();
    // Some drivers offer a newer OpenGL ES than desktop OpenGL (the Raspberry Pi's give
    // desktop 3.1 and ES 3.1): the game draws the same with either.
    const bool chosenBefore =
        QSurfaceFormat::defaultFormat().renderableType() == QSurfaceFormat::OpenGLES;
    if (Enough(desktop) || chosenBefore) return desktop;
    const QSurfaceFormat es = GraphicsFormat(true);
    const std::optional<TOpenGL> found = OpenGLFound(es);
    if (!Enough(found)) return desktop;
    QSurfaceFormat::setDefaultFormat(es);
    return found;
}

QString Port::NeededOpenGL() {
    return StartupCheck::Named(StartupCheck::NeededOpenGL) + QStringLiteral(" or ") +
           StartupCheck::Named(StartupCheck::NeededOpenGLES, true);
}
