#pragma once

#include "framework/platform/Application.h"
#include "framework/platform/Port.h"
#include "framework/platform/StartupCheck.h"
#include "framework/scene/JapaneseFont.h"

#include <QApplication>
#include <QTest>

#include <cstdio>
#include <optional>

namespace MojiTest {
// Chooses the OpenGL to draw with, as the game does. A run meant for one renderer
// (MOJI_TEST_RENDERER, the start of its GL_RENDERER) would prove nothing on another, so
// it stops there, saying what it found.
inline bool DrawsWithRendererAsked() {
    const std::optional<StartupCheck::TOpenGL> found = Port::ChooseOpenGL();
    const QString asked = qEnvironmentVariable("MOJI_TEST_RENDERER");
    if (asked.isEmpty() || (found && found->renderer.startsWith(asked))) return true;
    std::fprintf(stderr, "MOJI_TEST_RENDERER=%s, but drawing with %s\n", qPrintable(asked),
                 found ? qPrintable(found->renderer) : "no OpenGL");
    return false;
}
}  // namespace MojiTest

// Like QTEST_MAIN, with the start-up the game itself does: OpenGL 3.3 for 3D widgets,
// the application made as the game makes it (its allocator settings included) and the
// default font's Japanese fallback, and OpenGL ES where only that is enough.
#define MOJI_TEST_MAIN(TestObject)                            \
    int main(int argc, char* argv[]) {                        \
        Application::PrepareGraphics();                       \
        QApplication app = Application::Create(argc, argv);   \
        JapaneseFont::InstallFallback();                      \
        if (!MojiTest::DrawsWithRendererAsked()) return 1;    \
        TestObject test;                                      \
        return QTest::qExec(&test, argc, argv);               \
    }
