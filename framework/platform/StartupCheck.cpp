/*
 * Turns what the fonts and the OpenGL driver offer into problem sentences, where an empty string
 * means nothing is wrong. The font path tests the texts against a font; the OpenGL path lets the
 * port choose what to draw with, then judges the result by Enough. The port adds the remedies, and
 * Report passes the finished sentences on.
 */
#include "framework/platform/StartupCheck.h"

#include "framework/platform/Port.h"

#include <QFontMetrics>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QSurfaceFormat>

#include <cstdio>

QString StartupCheck::MissingCharacters(const QString& texts, const QFont& font) {
    const QFontMetrics metrics(font);
    QString missing;
    for (const QChar c : texts) {
        // If neither letter can be drawn, "ab a" gives "ab": the space is skipped and the second
        // "a" is already listed.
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
           Port::FontRemedy();
}

QSurfaceFormat StartupCheck::GraphicsFormat(bool openGLES) {
    QSurfaceFormat format;
    const TOpenGLVersion version = openGLES ? NeededOpenGLES : NeededOpenGL;
    format.setRenderableType(openGLES ? QSurfaceFormat::OpenGLES : QSurfaceFormat::OpenGL);
    format.setVersion(version.first, version.second);
    // Profiles exist only in desktop OpenGL, so an ES request leaves the profile unset.
    if (!openGLES) format.setProfile(QSurfaceFormat::CoreProfile);
    format.setDepthBufferSize(24);
    format.setSamples(0);
    return format;
}

std::optional<StartupCheck::TOpenGL> StartupCheck::OpenGLFound(const QSurfaceFormat& format) {
    QOpenGLContext context;
    context.setFormat(format);
    QOffscreenSurface surface;
    // The surface takes the context's format because makeCurrent needs the two to be compatible.
    surface.setFormat(context.format());
    surface.create();
    if (!context.create() || !context.makeCurrent(&surface)) return std::nullopt;
    // glGetString answers only while a context is current, so the name is read and copied before
    // doneCurrent.
    const auto* renderer = context.functions()->glGetString(GL_RENDERER);
    const TOpenGL found{context.format().version(),
                        QString::fromLatin1(reinterpret_cast<const char*>(renderer)),
                        context.isOpenGLES()};
    context.doneCurrent();
    return found;
}

bool StartupCheck::Enough(const std::optional<TOpenGL>& found) {
    // Pairs compare the major number first: desktop 4.0 passes against 3.3 although its minor is
    // lower, and 3.2 fails.
    return found && found->version >= (found->es ? NeededOpenGLES : NeededOpenGL);
}

bool StartupCheck::IsSoftwareRenderer(const QString& renderer) {
    return renderer.startsWith(u"llvmpipe") || renderer.startsWith(u"softpipe") ||
           renderer.contains(u"Software Rasterizer") || renderer.contains(u"swrast");
}

QString StartupCheck::QtSays(const QString& qtMessage) {
    QStringList lines = qtMessage.split(u'\n', Qt::SkipEmptyParts);
    for (QString& line : lines) line = line.trimmed();
    // Trimming can empty a line that held only spaces, which SkipEmptyParts had let through;
    // without this step the join would leave double spaces.
    lines.removeAll(QString());
    return lines.isEmpty() ? QString() : QStringLiteral("; Qt says: ") + lines.join(u' ');
}

QString StartupCheck::Named(TOpenGLVersion version, bool es) {
    return QStringLiteral("OpenGL %1%2.%3")
        .arg(es ? QStringLiteral("ES ") : QString())
        .arg(version.first)
        .arg(version.second);
}

// A found desktop 2.1 reads "... is needed, but found OpenGL 2.1 (renderer)"; the brackets go when
// the driver gave no name.
QString StartupCheck::OpenGLProblem(const std::optional<TOpenGL>& found, const QString& remedy) {
    if (Enough(found)) return {};
    const QString problem =
        found ? QStringLiteral("%1 is needed, but found %2%3")
                    .arg(Port::NeededOpenGL(), Named(found->version, found->es),
                         found->renderer.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(found->renderer))
              : QStringLiteral("No %1 context can be had").arg(Port::NeededOpenGL());
    return problem + remedy;
}

QString StartupCheck::OpenGLProblem() {
    // The driver search only runs where something is wrong.
    const std::optional<TOpenGL> found = Port::ChooseOpenGL();
    return Enough(found) ? QString() : OpenGLProblem(found, Port::OpenGLRemedy(found));
}

void StartupCheck::Report(const QStringList& problems) {
    // Written before the port shows anything, since ShowProblems may wait for the user.
    for (const QString& problem : problems) std::fprintf(stderr, "%s\n", qPrintable(problem));
    Port::ShowProblems(problems);
}
