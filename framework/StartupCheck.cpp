/*
 * Tests whether the machine's fonts and OpenGL suffice and words each lack as a line with its
 * remedy. Both checks return an empty string when nothing is wrong; Problems keeps the others and
 * Report prints and shows them. The application object must exist first, since the default font
 * and the OpenGL context depend on it.
 */
#include "framework/StartupCheck.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QMessageBox>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QSurfaceFormat>

#include <cstdio>

QString StartupCheck::MissingCharacters(const QString& texts) {
    const QFontMetrics metrics(QGuiApplication::font());
    QString missing;
    for (const QChar c : texts) {
        // White space needs no glyph. Skipping repeats makes the length of the result the number
        // of distinct characters, which FontProblem reports.
        if (c.isSpace() || missing.contains(c)) continue;
        if (!metrics.inFont(c)) missing += c;
    }
    return missing;
}

QString StartupCheck::FontProblem(const QString& texts) {
    const QString missing = MissingCharacters(texts);
    if (missing.isEmpty()) return {};
    return QStringLiteral(
               "No installed font can draw the Japanese characters of this program (%1 missing)")
               .arg(missing.size()) +
           FontRemedy();
}

std::optional<StartupCheck::TOpenGLVersion> StartupCheck::OpenGLVersion() {
    QOpenGLContext context;
    context.setFormat(QSurfaceFormat::defaultFormat());
    QOffscreenSurface surface;
    surface.setFormat(context.format());
    surface.create();
    if (!context.create() || !context.makeCurrent(&surface)) return std::nullopt;
    // Once created, the context's format tells what the driver gave, which can differ from the
    // version asked for.
    const TOpenGLVersion version = context.format().version();
    context.doneCurrent();
    return version;
}

namespace {
bool Enough(const std::optional<StartupCheck::TOpenGLVersion>& found) {
    // Pairs compare the major number first, then the minor: 3.2 falls short of 3.3, while 4.0
    // passes. No context at all is never enough.
    return found && *found >= StartupCheck::NeededOpenGL;
}
QString Named(StartupCheck::TOpenGLVersion version) {
    return QStringLiteral("OpenGL %1.%2").arg(version.first).arg(version.second);
}
}  // namespace

QString StartupCheck::OpenGLProblem(std::optional<TOpenGLVersion> found, const QString& remedy) {
    if (Enough(found)) return {};
    const QString problem =
        found ? QStringLiteral("%1 is needed, but found %2").arg(Named(NeededOpenGL), Named(*found))
              : QStringLiteral("No %1 context can be had").arg(Named(NeededOpenGL));
    // The remedy is appended without a separator, so it must bring its own leading punctuation or
    // space.
    return problem + remedy;
}

QString StartupCheck::OpenGLProblem() {
    // The driver search only runs where something is wrong.
    const std::optional<TOpenGLVersion> found = OpenGLVersion();
    return Enough(found) ? QString() : OpenGLProblem(found, OpenGLRemedy(found));
}

QStringList StartupCheck::Problems(const QString& texts) {
    QStringList problems;
    for (const QString& problem : {FontProblem(texts), OpenGLProblem()}) {
        if (!problem.isEmpty()) problems << problem;
    }
    return problems;
}

void StartupCheck::Report(const QStringList& problems) {
    // Printed before the box opens, so the text is out even while the box waits for the user.
    for (const QString& problem : problems) std::fprintf(stderr, "%s\n", qPrintable(problem));
    // Nobody could see or dismiss a box on a screen that does not exist.
    if (QGuiApplication::platformName() == u"offscreen") return;
    QMessageBox::critical(nullptr, QGuiApplication::applicationDisplayName(), problems.join(u"\n\n"));
}
