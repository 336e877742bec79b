#include "framework/platform/StartupCheck.h"

// In a browser the page is the window system; Qt's plugin for it is built into the game.
QString StartupCheck::WindowSystemProblem(bool, const QString& qtSays) {
    return QStringLiteral("The game could not open its window in this page; reload the page%1")
        .arg(QtSays(qtSays));
}

// The game brings its own Japanese font inside the program: a missing character means a
// damaged download.
QString StartupCheck::FontRemedy() {
    return QStringLiteral("; reload the page to download the game again");
}

// WebGL 2 comes with every current browser, but a browser turns it off where it finds no
// usable graphics (hardware acceleration switched off, a blocked driver).
QString StartupCheck::OpenGLRemedy(const std::optional<TOpenGL>&) {
    return QStringLiteral(
        ": turn on hardware acceleration in the browser's settings, or open the game in a "
        "current version of Chrome, Edge, Firefox or Safari");
}
