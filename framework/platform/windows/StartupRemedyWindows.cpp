#include "framework/platform/Port.h"
#include "framework/platform/windows/SoftwareOpenGLWindows.h"

// Windows always has its desktop; what can fail is loading Qt's Windows plugin, which
// the game carries in its platforms folder (or one named in QT_QPA_PLATFORM).
QString Port::WindowSystemProblem(bool, const QString& qtSays) {
    const QString asked = qEnvironmentVariable("QT_QPA_PLATFORM");
    return QStringLiteral(
               "The window system could not be opened%1; the game's files may be damaged "
               "(platforms\\qwindows.dll): reinstall Moji Sagashi%2")
        .arg(asked.isEmpty() ? QString() : QStringLiteral(" (QT_QPA_PLATFORM=%1)").arg(asked),
             StartupCheck::QtSays(qtSays));
}

// The game brings its own Japanese font, so a missing character means the game's own
// files are damaged; Windows' optional Japanese fonts would also do.
QString Port::FontRemedy() {
    return QStringLiteral(
        "; reinstall Moji Sagashi, or add Japanese in Windows Settings (Time & language, "
        "Language & region, Add a language) to install Japanese fonts");
}

// Windows itself only offers OpenGL 1.1; anything newer comes with the graphics driver.
// Virtual machines and Remote Desktop sessions, where 1.1 is usually all there is, draw
// with the software renderer the game carries, so the message is left for a driver that
// falls short where that renderer is missing, fails too or was set aside by the user.
QString Port::OpenGLRemedy(const std::optional<StartupCheck::TOpenGL>&) {
    return SoftwareOpenGL::Remedy(SoftwareOpenGL::Chosen());
}

QString SoftwareOpenGL::Remedy(const TChoice& choice) {
    const QString driver = QStringLiteral(
        "install or update the graphics driver from the maker of the graphics card (Intel, AMD or "
        "NVIDIA); a virtual machine needs its 3D acceleration turned on");
    if (!choice.userDll.isEmpty()) {
        return QStringLiteral(
                   "; QT_OPENGL_DLL=%1 is set, so the game draws with that DLL alone: remove the "
                   "setting to let the game choose, or %2")
            .arg(choice.userDll, driver);
    }
    // Where the driver itself seemed to draw, only it can be the one to mend.
    if (!choice.probe || choice.probe->draws) return QStringLiteral(": ") + driver;
    // What was found is then the driver's own, already named before the remedy.
    if (!choice.missing.isEmpty()) {
        return QStringLiteral(
                   "; the software renderer that comes with the game for such drivers is missing "
                   "from its folder (%1): reinstall Moji Sagashi, or %2")
            .arg(choice.missing.join(QStringLiteral(", ")), driver);
    }
    if (!choice.software) return QStringLiteral(": ") + driver;
    // What was found is the software renderer's: the driver's is told beside it.
    const std::optional<StartupCheck::TOpenGL>& system = choice.probe->offered;
    const QString offered =
        !system ? QStringLiteral("the graphics driver offers no OpenGL")
        : StartupCheck::Enough(system)
            ? QStringLiteral("the graphics driver's OpenGL %1.%2 (%3) cannot draw off screen")
                  .arg(system->version.first)
                  .arg(system->version.second)
                  .arg(system->renderer)
            : QStringLiteral("the graphics driver offers OpenGL %1.%2 (%3)")
                  .arg(system->version.first)
                  .arg(system->version.second)
                  .arg(system->renderer);
    return QStringLiteral(
               "; %1, and the software renderer that comes with the game (%2) cannot draw "
               "either: reinstall Moji Sagashi, or %3")
        .arg(offered, Dlls.first(), driver);
}
