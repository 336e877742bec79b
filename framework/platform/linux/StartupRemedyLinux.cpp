#include "framework/platform/linux/StartupRemedyLinux.h"

#include "framework/platform/Port.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace {
QString Setting(const char* name) {
    const QString value = qEnvironmentVariable(name);
    return value.isEmpty() ? QStringLiteral("%1 not set").arg(QString::fromLatin1(name))
                           : QStringLiteral("%1=%2").arg(QString::fromLatin1(name), value);
}
}  // namespace

QString Port::WindowSystemProblem(bool displayUnreachable, const QString& qtSays) {
    if (!displayUnreachable) {
        // A plugin that is missing or broken: Qt's own words name the ones there are.
        return QStringLiteral("The window system could not be opened (%1)%2")
            .arg(Setting("QT_QPA_PLATFORM"), StartupCheck::QtSays(qtSays));
    }
    // Qt picks the window system from these (and from the session type); naming them
    // all tells the user what was tried without second-guessing Qt's choice. Qt's own
    // advice, to reinstall the program, would only mislead here.
    QStringList tried;
    if (qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) tried << Setting("QT_QPA_PLATFORM");
    tried << Setting("DISPLAY") << Setting("WAYLAND_DISPLAY");
    return QStringLiteral(
               "No graphical display could be opened (%1); start the program in a desktop "
               "session, or set DISPLAY or WAYLAND_DISPLAY to a running display")
        .arg(tried.join(u", "));
}

QString Port::FontRemedy() {
    return QStringLiteral("; install a Japanese font: sudo apt install fonts-noto-cjk");
}

bool StartupRemedyLinux::MesaDriversInstalled() {
    // Mesa looks for its drivers in LIBGL_DRIVERS_PATH where that is set, and otherwise
    // in the dri folder of the architecture's library folder; swrast is the software
    // renderer every Mesa install has.
    QStringList folders =
        qEnvironmentVariable("LIBGL_DRIVERS_PATH").split(u':', Qt::SkipEmptyParts);
    if (folders.isEmpty()) {
        for (const QString& library : {QStringLiteral("/usr/lib"), QStringLiteral("/usr/lib64")}) {
            folders << library + QStringLiteral("/dri");
            for (const QString& arch : QDir(library).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
                folders << library + u'/' + arch + QStringLiteral("/dri");
        }
    }
    return std::any_of(folders.cbegin(), folders.cend(), [](const QString& folder) {
        return QFileInfo::exists(folder + QStringLiteral("/swrast_dri.so"));
    });
}

QString StartupRemedyLinux::OpenGLRemedy(const std::optional<StartupCheck::TOpenGL>& found,
                                         bool mesaInstalled) {
    if (!mesaInstalled)
        return QStringLiteral("; install the Mesa drivers: sudo apt install libgl1-mesa-dri libegl1");
    // Mesa is there, so installing it again would change nothing.
    if (!found) {
        return QStringLiteral(
            " on this display, though the Mesa drivers are installed; the display or its "
            "graphics driver offers no OpenGL");
    }
    if (StartupCheck::IsSoftwareRenderer(found->renderer)) {
        // Already Mesa's software renderer: only a newer Mesa or a real driver can help.
        return QStringLiteral(
            ": Mesa's software renderer offers no newer version; update the system for a "
            "newer Mesa, or use a graphics driver that offers OpenGL 3.3");
    }
    return QStringLiteral(
        ": the graphics driver offers no newer version; a newer driver or graphics card is "
        "needed, or try LIBGL_ALWAYS_SOFTWARE=1 to draw with Mesa's software renderer");
}

QString Port::OpenGLRemedy(const std::optional<StartupCheck::TOpenGL>& found) {
    return StartupRemedyLinux::OpenGLRemedy(found, StartupRemedyLinux::MesaDriversInstalled());
}
