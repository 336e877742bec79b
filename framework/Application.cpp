/*
 * Sets Qt's application-wide defaults, the surface format and later the fallback font, and turns
 * the list of start-up problems into a single go or no-go.
 */
#include "framework/Application.h"

#include "framework/JapaneseFont.h"
#include "framework/StartupCheck.h"

#include <QSurfaceFormat>

void Application::PrepareGraphics() {
    QSurfaceFormat format;
    format.setRenderableType(QSurfaceFormat::OpenGL);
    format.setVersion(3, 3);
    format.setProfile(QSurfaceFormat::CoreProfile);
    format.setDepthBufferSize(24);
    format.setSamples(0);
    // Only contexts and surfaces created after this call pick the format up.
    QSurfaceFormat::setDefaultFormat(format);
}

bool Application::CheckMachine(const QString& texts) {
    JapaneseFont::InstallFallback();
    const QStringList problems = StartupCheck::Problems(texts);
    if (problems.isEmpty()) return true;
    StartupCheck::Report(problems);
    return false;
}
