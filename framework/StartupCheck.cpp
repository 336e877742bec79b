#include "framework/StartupCheck.h"

#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMessageBox>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QSurfaceFormat>

#include <algorithm>
#include <cstdio>

QString StartupCheck::MissingCharacters(const QString& texts) {
    const QFontMetrics metrics(QGuiApplication::font());
    QString missing;
    for (const QChar c : texts) {
        if (c.isSpace() || missing.contains(c)) continue;
        if (!metrics.inFont(c)) missing += c;
    }
    return missing;
}

QString StartupCheck::FontProblem(const QString& texts) {
    const QString missing = MissingCharacters(texts);
    if (missing.isEmpty()) return {};
    return QStringLiteral(
               "No installed font can draw the Japanese characters of this program (%1 missing); "
               "install a Japanese font: sudo apt install fonts-noto-cjk")
        .arg(missing.size());
}

std::optional<StartupCheck::TOpenGLVersion> StartupCheck::OpenGLVersion() {
    QOpenGLContext context;
    context.setFormat(QSurfaceFormat::defaultFormat());
    QOffscreenSurface surface;
    surface.setFormat(context.format());
    surface.create();
    if (!context.create() || !context.makeCurrent(&surface)) return std::nullopt;
    const TOpenGLVersion version = context.format().version();
    context.doneCurrent();
    return version;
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

namespace {
bool Enough(const std::optional<StartupCheck::TOpenGLVersion>& found) {
    return found && *found >= StartupCheck::NeededOpenGL;
}
QString Named(StartupCheck::TOpenGLVersion version) {
    return QStringLiteral("OpenGL %1.%2").arg(version.first).arg(version.second);
}
}  // namespace

QString StartupCheck::OpenGLProblem(std::optional<TOpenGLVersion> found, bool mesaInstalled) {
    if (Enough(found)) return {};
    const QString problem =
        found ? QStringLiteral("%1 is needed, but found %2").arg(Named(NeededOpenGL), Named(*found))
              : QStringLiteral("No %1 context can be had").arg(Named(NeededOpenGL));
    if (!mesaInstalled) {
        return problem + QStringLiteral(
                             "; install the Mesa drivers: sudo apt install libgl1-mesa-dri libegl1");
    }
    // Mesa is there, so installing it again would change nothing.
    if (!found) {
        return problem + QStringLiteral(
                             " on this display, though the Mesa drivers are installed; the display "
                             "or its graphics driver offers no OpenGL");
    }
    return problem + QStringLiteral(
                         ": the graphics driver offers no newer version; a newer driver or "
                         "graphics card is needed, or try LIBGL_ALWAYS_SOFTWARE=1 to draw with "
                         "Mesa's software renderer");
}

QString StartupCheck::OpenGLProblem() {
    // The driver search only runs where something is wrong.
    const std::optional<TOpenGLVersion> found = OpenGLVersion();
    return Enough(found) ? QString() : OpenGLProblem(found, MesaDriversInstalled());
}

QStringList StartupCheck::Problems(const QString& texts) {
    QStringList problems;
    for (const QString& problem : {FontProblem(texts), OpenGLProblem()}) {
        if (!problem.isEmpty()) problems << problem;
    }
    return problems;
}

void StartupCheck::Report(const QStringList& problems) {
    for (const QString& problem : problems) std::fprintf(stderr, "%s\n", qPrintable(problem));
    // Nobody could see or dismiss a box on a screen that does not exist.
    if (QGuiApplication::platformName() == u"offscreen") return;
    QMessageBox::critical(nullptr, QGuiApplication::applicationDisplayName(), problems.join(u"\n\n"));
}
