#include "framework/platform/Port.h"

// In a browser the page is the window system; Qt's plugin for it is built into the game.
QString Port::WindowSystemProblem(bool, const QString& qtSays) {
    return QStringLiteral("The game could not open its window in this page; reload the page%1")
        .arg(StartupCheck::QtSays(qtSays));
}

// The game brings its own Japanese font inside the program: a missing character means a
// damaged download.
QString Port::FontRemedy() {
    return QStringLiteral("; reload the page to download the game again");
}

// WebGL 2 comes with every current browser, but a browser turns it off where it finds no
// usable graphics (hardware acceleration switched off, a blocked driver).
QString Port::OpenGLRemedy(const std::optional<StartupCheck::TOpenGL>&) {
    return QStringLiteral(
        ": turn on hardware acceleration in the browser's settings, or open the game in a "
        "current version of Chrome, Edge, Firefox or Safari");
}
