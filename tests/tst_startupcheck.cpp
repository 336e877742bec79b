// The start-up check: a machine without a display or without OpenGL 3.3 gets a clear
// message saying what is missing, and the game exits non-zero. The game carries its
// Japanese font, so no machine lacks one; a character it does not carry is still
// reported with the way to get a font for it.
//
// The same program runs in three environments (see CMakeLists.txt): a normal one, one
// whose fontconfig sees no fonts, and one whose Mesa offers only OpenGL 3.0.
#include "TestMain.h"

#include "framework/JapaneseFont.h"
#include "framework/StartupCheck.h"
#include "ui/Form1.h"

#include <QProcess>
#include <QTemporaryDir>

#ifdef _WIN32
#include <string_view>
#include <windows.h>
#endif

namespace {
bool FontsHidden() { return qEnvironmentVariable("FONTCONFIG_FILE").endsWith(u"no-fonts.conf"); }
bool OpenGLLimited() { return qEnvironmentVariable("MESA_GL_VERSION_OVERRIDE") == u"3.0"; }

#ifdef _WIN32
// The message boxes that process `process` shows.
QList<HWND> MessageBoxes(DWORD process) {
    struct TSearch {
        DWORD process;
        QList<HWND> found;
    } search{process, {}};
    EnumWindows(
        [](HWND window, LPARAM data) -> BOOL {
            auto* s = reinterpret_cast<TSearch*>(data);
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            wchar_t windowClass[8] = {};
            GetClassNameW(window, windowClass, 8);
            // "#32770" is the window class of every dialog box, message boxes included.
            if (owner == s->process && IsWindowVisible(window) &&
                std::wstring_view(windowClass) == L"#32770")
                s->found << window;
            return TRUE;
        },
        LPARAM(&search));
    return search.found;
}
#endif
}  // namespace

class TestStartupCheck : public QObject {
    Q_OBJECT

private slots:
    // Whatever fonts the machine has, none at all included.
    void fontCheck() {
        QVERIFY(!JapaneseFont::EmbeddedFamily().isEmpty());
        QCOMPARE(StartupCheck::MissingCharacters(TForm1::DrawnTexts()), QString());
        QCOMPARE(StartupCheck::FontProblem(TForm1::DrawnTexts()), QString());
    }

    void fontProblemSaysHowToGetAFont() {
        if (!FontsHidden()) QSKIP("needs the environment without fonts");
        // The carried font has the game's characters only.
        const QString problem = StartupCheck::FontProblem(QStringLiteral("猫"));
        QVERIFY2(problem.contains(u"(1 missing)"), qPrintable(problem));
        QVERIFY2(problem.endsWith(StartupCheck::FontRemedy()), qPrintable(problem));
    }

    void openGLCheck() {
        const QString problem = StartupCheck::OpenGLProblem();
        if (OpenGLLimited()) {
            QVERIFY2(problem.contains(u"OpenGL 3.3 is needed, but found OpenGL 3.0"),
                     qPrintable(problem));
#ifndef _WIN32
            // Only Mesa obeys the override, so Mesa is there: installing it is no advice.
            QVERIFY(StartupCheck::MesaDriversInstalled());
#endif
            QVERIFY2(!problem.contains(u"apt install"), qPrintable(problem));
        } else {
            QCOMPARE(problem, QString());
        }
    }

#ifndef _WIN32
    void openGLMessage_data() {
        QTest::addColumn<int>("major");  // 0: no context at all
        QTest::addColumn<int>("minor");
        QTest::addColumn<bool>("mesaInstalled");
        QTest::addColumn<QString>("says");
        QTest::addColumn<bool>("advisesMesa");
        QTest::newRow("3.3") << 3 << 3 << true << QString() << false;
        QTest::newRow("4.5 without Mesa") << 4 << 5 << false << QString() << false;
        QTest::newRow("3.0 from Mesa") << 3 << 0 << true << "found OpenGL 3.0" << false;
        QTest::newRow("2.1 from another driver") << 2 << 1 << false << "found OpenGL 2.1" << true;
        QTest::newRow("no context, Mesa there") << 0 << 0 << true << "No OpenGL 3.3" << false;
        QTest::newRow("no context, no Mesa") << 0 << 0 << false << "No OpenGL 3.3" << true;
    }

    void openGLMessage() {
        QFETCH(int, major);
        QFETCH(int, minor);
        QFETCH(bool, mesaInstalled);
        QFETCH(QString, says);
        QFETCH(bool, advisesMesa);
        std::optional<StartupCheck::TOpenGLVersion> found;
        if (major > 0) found = StartupCheck::TOpenGLVersion(major, minor);
        const QString problem =
            StartupCheck::OpenGLProblem(found, StartupCheck::OpenGLRemedy(found, mesaInstalled));
        QCOMPARE(problem.isEmpty(), says.isEmpty());
        QVERIFY2(problem.contains(says), qPrintable(problem));
        QCOMPARE(problem.contains(u"sudo apt install libgl1-mesa-dri libegl1"), advisesMesa);
    }
#else
    // Windows itself stops at OpenGL 1.1, as in virtual machines and Remote Desktop
    // sessions; the remedy is always the graphics driver, never a Linux package.
    void openGLMessage_data() {
        QTest::addColumn<int>("major");  // 0: no context at all
        QTest::addColumn<int>("minor");
        QTest::addColumn<QString>("says");
        QTest::newRow("4.6") << 4 << 6 << QString();
        QTest::newRow("1.1 from Windows itself") << 1 << 1 << "found OpenGL 1.1";
        QTest::newRow("no context") << 0 << 0 << "No OpenGL 3.3";
    }

    void openGLMessage() {
        QFETCH(int, major);
        QFETCH(int, minor);
        QFETCH(QString, says);
        std::optional<StartupCheck::TOpenGLVersion> found;
        if (major > 0) found = StartupCheck::TOpenGLVersion(major, minor);
        const QString problem = StartupCheck::OpenGLProblem(found, StartupCheck::OpenGLRemedy(found));
        QCOMPARE(problem.isEmpty(), says.isEmpty());
        if (says.isEmpty()) return;
        QVERIFY2(problem.contains(says), qPrintable(problem));
        QVERIFY2(problem.contains(u"graphics driver"), qPrintable(problem));
        QVERIFY2(!problem.contains(u"apt"), qPrintable(problem));
    }
#endif

    void gameRefusesToStartWithoutADisplay_data() {
        QTest::addColumn<QStringList>("settings");  // VAR=value, on top of no display at all
        QTest::addColumn<QString>("named");
#ifdef _WIN32
        // Windows always has its desktop: what can fail there is the window system plugin.
        QTest::newRow("no such window system")
            << QStringList{"QT_QPA_PLATFORM=moji-no-such-platform"}
            << "QT_QPA_PLATFORM=moji-no-such-platform";
#else
        QTest::newRow("none set") << QStringList() << "DISPLAY not set, WAYLAND_DISPLAY not set";
        QTest::newRow("X server not answering") << QStringList{"DISPLAY=:250"} << "DISPLAY=:250";
        QTest::newRow("missing Wayland socket")
            << QStringList{"QT_QPA_PLATFORM=wayland", "WAYLAND_DISPLAY=moji-no-such-display"}
            << "QT_QPA_PLATFORM=wayland, DISPLAY not set, WAYLAND_DISPLAY=moji-no-such-display";
#endif
    }

    void gameRefusesToStartWithoutADisplay() {
        QFETCH(QStringList, settings);
        QFETCH(QString, named);
        QTemporaryDir runtime;  // Wayland looks for its socket here
        QVERIFY(runtime.isValid());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE"})
            env.remove(QString::fromLatin1(name));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        for (const QString& setting : settings)
            env.insert(setting.section(u'=', 0, 0), setting.section(u'=', 1));
        QProcess game;
        game.setProcessEnvironment(env);
        game.start(QStringLiteral(MOJI_GAME_PATH), {});
#ifdef _WIN32
        // Before the game's own line, Qt tells a Windows user in a message box, as a
        // program started from the Start menu has no console; the player clicks OK.
        QVERIFY(game.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(!MessageBoxes(DWORD(game.processId())).isEmpty(), 30000);
        for (HWND box : MessageBoxes(DWORD(game.processId())))
            PostMessageW(box, WM_COMMAND, IDOK, 0);
#endif
        QVERIFY(game.waitForFinished(30000));
        QCOMPARE(game.exitStatus(), QProcess::NormalExit);  // no abort, no core
        QCOMPARE(game.exitCode(), 1);
        const QString errors = QString::fromLocal8Bit(game.readAllStandardError()).trimmed();
        QCOMPARE(errors.count(u'\n'), 0);  // one line, none of Qt's plugin chatter
#ifdef _WIN32
        // Windows has no displays to set: the advice is the one that can help there.
        QVERIFY2(errors.startsWith(u"The window system could not be opened"), qPrintable(errors));
        QVERIFY2(errors.contains(u"reinstall Moji Sagashi"), qPrintable(errors));
        QVERIFY2(!errors.contains(u"DISPLAY"), qPrintable(errors));
#else
        QVERIFY2(errors.startsWith(u"No graphical display could be opened"), qPrintable(errors));
#endif
        QVERIFY2(errors.contains(named), qPrintable(errors));
    }
};

MOJI_TEST_MAIN(TestStartupCheck)
#include "tst_startupcheck.moc"
