#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "framework/platform/StartupCheck.h"

// Windows only. Windows itself offers OpenGL 1.1; anything newer comes with the graphics
// driver, and virtual machines without 3D acceleration, Remote Desktop sessions and old
// drivers stop short of the 3.3 the 3D view needs. For them the game carries Mesa's
// software renderer beside its executable (opengl32sw.dll and the libgallium_wgl.dll it
// loads), and Qt draws with it when QT_OPENGL_DLL names it before the first context.
// Which of the two draws is settled once, before the first OpenGL context: the system's
// own OpenGL is tried the way the 3D view uses it, and only where it falls short does
// the software renderer take over. A GPU that can draw always wins.
namespace SoftwareOpenGL {
// The DLLs of the software renderer: the one Qt loads first, then what it loads itself.
inline const QStringList Dlls{QStringLiteral("opengl32sw.dll"),
                              QStringLiteral("libgallium_wgl.dll")};

// What the system's OpenGL offered when tried.
struct TProbe {
    // The newest OpenGL a context of the system gave, or none where none could be made.
    std::optional<StartupCheck::TOpenGL> offered;
    // Whether a 3.3 core context could be made current and given a complete framebuffer
    // with a packed depth-stencil buffer, as the 3D view's renderer needs.
    bool draws = false;
};

// What was settled, and why: the start-up check's message tells it where nothing draws.
struct TChoice {
    QString userDll;              // QT_OPENGL_DLL as found in the environment, else empty
    std::optional<TProbe> probe;  // none where the setting above made probing pointless
    QStringList missing;          // software DLLs not beside the executable
    bool software = false;        // QT_OPENGL_DLL set here, to the software renderer
    double probeMilliseconds = 0;   // what the probe took, on its own thread
    double waitedMilliseconds = 0;  // what of it start-up waited for
};

// The choice for what was found: the software renderer where the system's OpenGL cannot
// draw and every one of its DLLs is there; nothing changes where the user named an
// OpenGL DLL (the probe is then left out).
TChoice Decide(const QString& userDll, const std::optional<TProbe>& probe,
               const QStringList& missing);

// Tries a 3.3 core context of the system's opengl32.dll on a hidden window of its own,
// through raw WGL: nothing of Qt's is touched, so Qt can still be told which DLL to use.
TProbe ProbeSystem();
// The software DLLs of Dlls that are not in `folder`.
QStringList MissingIn(const QString& folder);

// Starts the probe on a thread of its own, where QT_OPENGL_DLL names no DLL: it takes a
// tenth of a second under Wine, most of it the driver loading, which can pass while the
// application object is made. Call before the application object exists.
void StartChoosing();
// Waits for the probe, decides and, where the software renderer is chosen, sets
// QT_OPENGL_DLL for this process (starting the probe first where nothing has). Call
// once the application object exists, before its first OpenGL context.
void FinishChoosing();
// What FinishChoosing() settled; a default choice before it ran.
const TChoice& Chosen();
// Whether `choice` already shows that nothing can draw the 3D view: the system's OpenGL
// offered less than the 3D view needs and the software renderer cannot take over, for
// its DLLs are missing. What the probe found then stands for what the driver offers:
// asking Qt for a context would only try the driver again, and under an old driver the
// old-style context Qt falls back to can hang for good.
bool KnownToFallShort(const TChoice& choice);

// The remedy where nothing draws, told from what `choice` found: the graphics driver, and
// the software renderer where it was tried, is missing or was set aside by QT_OPENGL_DLL.
QString Remedy(const TChoice& choice);
}  // namespace SoftwareOpenGL
