#include "framework/StartupCheck.h"

// Windows always has its desktop; what can fail is loading Qt's Windows plugin, which
// the game carries in its platforms folder (or one named in QT_QPA_PLATFORM).
QString StartupCheck::WindowSystemProblem(bool, const QString& qtSays) {
    const QString asked = qEnvironmentVariable("QT_QPA_PLATFORM");
    return QStringLiteral(
               "The window system could not be opened%1; the game's files may be damaged "
               "(platforms\\qwindows.dll): reinstall Moji Sagashi%2")
        .arg(asked.isEmpty() ? QString() : QStringLiteral(" (QT_QPA_PLATFORM=%1)").arg(asked),
             QtSays(qtSays));
}

// The game brings its own Japanese font, so a missing character means the game's own
// files are damaged; Windows' optional Japanese fonts would also do.
QString StartupCheck::FontRemedy() {
    return QStringLiteral(
        "; reinstall Moji Sagashi, or add Japanese in Windows Settings (Time & language, "
        "Language & region, Add a language) to install Japanese fonts");
}

// Windows itself only offers OpenGL 1.1; anything newer comes with the graphics driver.
// Virtual machines and Remote Desktop sessions are where 1.1 is usually all there is.
QString StartupCheck::OpenGLRemedy(const std::optional<TOpenGL>&) {
    return QStringLiteral(
        ": install or update the graphics driver from the maker of the graphics card (Intel, "
        "AMD or NVIDIA). A virtual machine needs its 3D acceleration turned on; over Remote "
        "Desktop, start the game on the computer itself");
}
