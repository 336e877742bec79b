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
        if (c.isSpace() || missing.contains(c)) continue;
        if (!metrics.inFont(c)) missing += c;
    }
    return missing;
}

QString StartupCheck::FontProblem(const QString& texts) {
    const QString missing = MissingCharacters(texts);
    if (missing.isEmpty()) return {};
    return QStringLiteral(
               "No installed font can draw the game's Japanese characters (%1 missing); "
               "install a Japanese font: sudo apt install fonts-noto-cjk")
        .arg(missing.size());
}

QString StartupCheck::OpenGLProblem() {
    QOpenGLContext context;
    context.setFormat(QSurfaceFormat::defaultFormat());
    QOffscreenSurface surface;
    surface.setFormat(context.format());
    surface.create();
    bool ok = context.create() && context.makeCurrent(&surface);
    if (ok) {
        const auto version = context.format().version();
        ok = version >= qMakePair(3, 3);
        context.doneCurrent();
    }
    if (ok) return {};
    return QStringLiteral(
        "No OpenGL 3.3 context can be had; install the Mesa drivers: "
        "sudo apt install libgl1-mesa-dri libegl1");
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
