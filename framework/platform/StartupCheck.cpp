#include "framework/platform/StartupCheck.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QMessageBox>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QPushButton>
#include <QSurfaceFormat>

#include <cstdio>

#ifdef __EMSCRIPTEN__
#include "framework/platform/web/BrowserPage.h"
#endif

QString StartupCheck::MissingCharacters(const QString& texts, const QFont& font) {
    const QFontMetrics metrics(font);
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
               "No installed font can draw the Japanese characters of this program (%1 missing)")
               .arg(missing.size()) +
           FontRemedy();
}

QSurfaceFormat StartupCheck::GraphicsFormat(bool openGLES) {
    QSurfaceFormat format;
    const TOpenGLVersion version = openGLES ? NeededOpenGLES : NeededOpenGL;
    format.setRenderableType(openGLES ? QSurfaceFormat::OpenGLES : QSurfaceFormat::OpenGL);
    format.setVersion(version.first, version.second);
    if (!openGLES) format.setProfile(QSurfaceFormat::CoreProfile);
    format.setDepthBufferSize(24);
    format.setSamples(0);
    return format;
}

std::optional<StartupCheck::TOpenGL> StartupCheck::OpenGLFound(const QSurfaceFormat& format) {
    QOpenGLContext context;
    context.setFormat(format);
    QOffscreenSurface surface;
    surface.setFormat(context.format());
    surface.create();
    if (!context.create() || !context.makeCurrent(&surface)) return std::nullopt;
    const auto* renderer = context.functions()->glGetString(GL_RENDERER);
    const TOpenGL found{context.format().version(),
                        QString::fromLatin1(reinterpret_cast<const char*>(renderer)),
                        context.isOpenGLES()};
    context.doneCurrent();
    return found;
}

bool StartupCheck::Enough(const std::optional<TOpenGL>& found) {
    return found && found->version >= (found->es ? NeededOpenGLES : NeededOpenGL);
}

std::optional<StartupCheck::TOpenGL> StartupCheck::ChooseOpenGL() {
    const std::optional<TOpenGL> desktop = OpenGLFound();
#ifdef _WIN32
    return desktop;
#else
    // Some drivers offer a newer OpenGL ES than desktop OpenGL (the Raspberry Pi's give
    // desktop 3.1 and ES 3.1): the game draws the same with either.
    const bool chosenBefore =
        QSurfaceFormat::defaultFormat().renderableType() == QSurfaceFormat::OpenGLES;
    if (Enough(desktop) || chosenBefore) return desktop;
    const QSurfaceFormat es = GraphicsFormat(true);
    const std::optional<TOpenGL> found = OpenGLFound(es);
    if (!Enough(found)) return desktop;
    QSurfaceFormat::setDefaultFormat(es);
    return found;
#endif
}

bool StartupCheck::IsSoftwareRenderer(const QString& renderer) {
    return renderer.startsWith(u"llvmpipe") || renderer.startsWith(u"softpipe") ||
           renderer.contains(u"Software Rasterizer") || renderer.contains(u"swrast");
}

QString StartupCheck::QtSays(const QString& qtMessage) {
    QStringList lines = qtMessage.split(u'\n', Qt::SkipEmptyParts);
    for (QString& line : lines) line = line.trimmed();
    lines.removeAll(QString());
    return lines.isEmpty() ? QString() : QStringLiteral("; Qt says: ") + lines.join(u' ');
}

namespace {
QString Named(StartupCheck::TOpenGLVersion version, bool es = false) {
    return QStringLiteral("OpenGL %1%2.%3")
        .arg(es ? QStringLiteral("ES ") : QString())
        .arg(version.first)
        .arg(version.second);
}
// What the program can draw with on this platform.
QString NeededNamed() {
#if defined(__EMSCRIPTEN__)
    return Named(StartupCheck::NeededOpenGLES, true) + QStringLiteral(" (WebGL 2)");
#elif defined(_WIN32)
    return Named(StartupCheck::NeededOpenGL);
#else
    return Named(StartupCheck::NeededOpenGL) + QStringLiteral(" or ") +
           Named(StartupCheck::NeededOpenGLES, true);
#endif
}
}  // namespace

QString StartupCheck::OpenGLProblem(const std::optional<TOpenGL>& found, const QString& remedy) {
    if (Enough(found)) return {};
    const QString problem =
        found ? QStringLiteral("%1 is needed, but found %2%3")
                    .arg(NeededNamed(), Named(found->version, found->es),
                         found->renderer.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(found->renderer))
              : QStringLiteral("No %1 context can be had").arg(NeededNamed());
    return problem + remedy;
}

QString StartupCheck::OpenGLProblem() {
    // The driver search only runs where something is wrong.
    const std::optional<TOpenGL> found = ChooseOpenGL();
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
    for (const QString& problem : problems) std::fprintf(stderr, "%s\n", qPrintable(problem));
#ifdef __EMSCRIPTEN__
    BrowserPage::ShowProblems(problems);
    return;
#endif
    // Nobody could see or dismiss a box on a screen that does not exist.
    if (QGuiApplication::platformName() == u"offscreen") return;
    QMessageBox box(QMessageBox::Critical, QGuiApplication::applicationDisplayName(),
                    problems.join(u"\n\n"), QMessageBox::Ok);
    // Where no font draws the box's text, its button's included, it would show a row of
    // empty squares and say nothing: the line on stderr is all that can be told then.
    const QString drawn = box.text() + box.button(QMessageBox::Ok)->text().remove(u'&');
    if (!MissingCharacters(drawn, box.font()).isEmpty()) return;
    box.exec();
}
