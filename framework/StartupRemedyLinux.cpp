#include "framework/StartupCheck.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

QString StartupCheck::FontRemedy() {
    return QStringLiteral("; install a Japanese font: sudo apt install fonts-noto-cjk");
}

bool StartupCheck::MesaDriversInstalled() {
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

QString StartupCheck::OpenGLRemedy(std::optional<TOpenGLVersion> found, bool mesaInstalled) {
    if (!mesaInstalled)
        return QStringLiteral("; install the Mesa drivers: sudo apt install libgl1-mesa-dri libegl1");
    // Mesa is there, so installing it again would change nothing.
    if (!found) {
        return QStringLiteral(
            " on this display, though the Mesa drivers are installed; the display or its "
            "graphics driver offers no OpenGL");
    }
    return QStringLiteral(
        ": the graphics driver offers no newer version; a newer driver or graphics card is "
        "needed, or try LIBGL_ALWAYS_SOFTWARE=1 to draw with Mesa's software renderer");
}

QString StartupCheck::OpenGLRemedy(std::optional<TOpenGLVersion> found) {
    return OpenGLRemedy(found, MesaDriversInstalled());
}
