#pragma once

#include "framework/Application.h"
#include "framework/JapaneseFont.h"
#include "framework/StartupCheck.h"

#include <QApplication>
#include <QTest>

// Like QTEST_MAIN, with the start-up the game itself does: OpenGL 3.3 for 3D widgets,
// the application made as the game makes it (its allocator settings included) and the
// default font's Japanese fallback, and OpenGL ES where only that is enough.
#define MOJI_TEST_MAIN(TestObject)                            \
    int main(int argc, char* argv[]) {                        \
        Application::PrepareGraphics();                       \
        QApplication app = Application::Create(argc, argv);   \
        JapaneseFont::InstallFallback();                      \
        StartupCheck::ChooseOpenGL();                         \
        TestObject test;                                      \
        return QTest::qExec(&test, argc, argv);               \
    }
