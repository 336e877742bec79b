// The start-up check: a machine without a display or without OpenGL 3.3 gets a clear
// message saying what is missing, and the game exits non-zero. The game carries its
// Japanese font, so no machine lacks one; a character it does not carry is still
// reported with the way to get a font for it.
//
// The same program runs in several environments (see CMakeLists.txt): a normal one, one
// whose fontconfig sees no fonts, one whose Mesa offers only OpenGL 3.0 and, on Windows,
// one that forces the software renderer.
#include "TestMain.h"
#include "WindowTitle.h"

#include "framework/platform/Port.h"
#include "framework/platform/StartupCheck.h"
#include "framework/scene/JapaneseFont.h"
#include "ui/Form1.h"

#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#ifdef _WIN32
#include "framework/platform/windows/SoftwareOpenGLWindows.h"

#include <string_view>
#include <windows.h>
#else
#include "framework/platform/linux/StartupRemedyLinux.h"
#endif

namespace {
bool FontsHidden() { return qEnvironmentVariable("FONTCONFIG_FILE").endsWith(u"no-fonts.conf"); }
bool OpenGLLimited() { return qEnvironmentVariable("MESA_GL_VERSION_OVERRIDE") == u"3.0"; }
#ifndef _WIN32
bool OpenGLESLimited() { return qEnvironmentVariable("MESA_GLES_VERSION_OVERRIDE") == u"2.0"; }
#endif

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

// Message boxes are modal: whoever finds one open dismisses it, as a player would, for as
// long as this lives, and reads its title first, where the window system shows it if it
// can be asked.
class TBoxDismisser {
public:
    TBoxDismisser() {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                ++dismissed;
                titles << MojiTest::ShownTitle(box).value_or(box->windowTitle());
                box->accept();
            }
        });
        timer_.start(50);
    }
    int dismissed = 0;
    QStringList titles;

private:
    QTimer timer_;
};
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

    // The whole check as the game runs it, the fonts read on a thread of their own since
    // the application object was made: what the fonts lack still stops the game and is
    // told in a box, and either way the default font falls back to the carried family,
    // once.
    void machineCheck_data() {
        QTest::addColumn<QString>("texts");
        QTest::addColumn<bool>("passes");
        QTest::newRow("the game's texts") << TForm1::DrawnTexts() << true;
        if (FontsHidden()) QTest::newRow("a character no font has") << QStringLiteral("猫") << false;
    }

    void machineCheck() {
        QFETCH(QString, texts);
        QFETCH(bool, passes);
        // The application's font without the carried family, as before the check.
        const QFont before = QApplication::font();
        QStringList plain = before.families();
        plain.removeAll(JapaneseFont::EmbeddedFamily());
        QFont font = before;
        font.setFamilies(plain);
        QApplication::setFont(font);
        const TBoxDismisser player;
        QCOMPARE(Application::CheckMachine(texts), passes);
        // What stops the game is told in a box as well as on stderr.
        QCOMPARE(player.dismissed, passes ? 0 : 1);
        const QStringList families = QApplication::font().families();
        QVERIFY2(!families.isEmpty() && families.last() == JapaneseFont::EmbeddedFamily(),
                 qPrintable(families.join(u", ")));
        QCOMPARE(families.count(JapaneseFont::EmbeddedFamily()), 1);
        QApplication::setFont(before);
    }

    // Where the machine cannot draw the game, the box that says so carries the game's
    // name, as the window system shows it.
    void problemBoxCarriesTheGameName() {
        if (StartupCheck::OpenGLProblem().isEmpty()) QSKIP("needs an OpenGL the game cannot draw with");
        TForm1::DescribeApplication();
        const TBoxDismisser player;
        QVERIFY(!Application::CheckMachine(TForm1::DrawnTexts()));
        QCOMPARE(player.titles, QStringList{QStringLiteral("Moji Sagashi")});
    }

    void fontProblemSaysHowToGetAFont() {
        if (!FontsHidden()) QSKIP("needs the environment without fonts");
        // The carried font has the game's characters only.
        const QString problem = StartupCheck::FontProblem(QStringLiteral("猫"));
        QVERIFY2(problem.contains(u"(1 missing)"), qPrintable(problem));
        QVERIFY2(problem.endsWith(Port::FontRemedy()), qPrintable(problem));
    }

    // Desktop OpenGL 3.0 alone is not enough, but on Linux OpenGL ES 3 is, and the 3D
    // widgets then draw with it; the message is for machines with neither.
    void openGLCheck() {
        const QString problem = StartupCheck::OpenGLProblem();
#ifndef _WIN32
        if (OpenGLLimited() && !OpenGLESLimited()) {
            QCOMPARE(problem, QString());
            QCOMPARE(QSurfaceFormat::defaultFormat().renderableType(), QSurfaceFormat::OpenGLES);
            const std::optional<StartupCheck::TOpenGL> chosen = Port::ChooseOpenGL();
            QVERIFY(chosen && chosen->es && chosen->version >= StartupCheck::NeededOpenGLES);
            return;
        }
        const QString needed = QStringLiteral("OpenGL 3.3 or OpenGL ES 3.0 is needed");
#else
        const QString needed = QStringLiteral("OpenGL 3.3 is needed");
#endif
        if (OpenGLLimited()) {
            QVERIFY2(problem.contains(needed + QStringLiteral(", but found OpenGL 3.0")),
                     qPrintable(problem));
            QCOMPARE(QSurfaceFormat::defaultFormat().renderableType(), QSurfaceFormat::OpenGL);
#ifndef _WIN32
            // Only Mesa obeys the override, so Mesa is there: installing it is no advice,
            // and its software renderer, which draws here, is no way out either.
            QVERIFY(StartupRemedyLinux::MesaDriversInstalled());
            QVERIFY2(StartupCheck::IsSoftwareRenderer(StartupCheck::OpenGLFound()->renderer),
                     qPrintable(StartupCheck::OpenGLFound()->renderer));
            QVERIFY2(!problem.contains(u"LIBGL_ALWAYS_SOFTWARE"), qPrintable(problem));
#endif
            QVERIFY2(!problem.contains(u"apt install"), qPrintable(problem));
#ifdef _WIN32
            // The system's OpenGL was tried and fell short, and the software renderer is
            // not beside this test program: the message says that too.
            const SoftwareOpenGL::TChoice& chosen = SoftwareOpenGL::Chosen();
            QVERIFY(chosen.probe && !chosen.probe->draws && !chosen.software);
            QCOMPARE(chosen.probe->offered->version, StartupCheck::TOpenGLVersion(3, 0));
            QVERIFY2(
                problem.contains(u"missing from its folder (opengl32sw.dll, libgallium_wgl.dll)"),
                qPrintable(problem));
#endif
        } else {
            QCOMPARE(problem, QString());
#ifdef _WIN32
            // Forced by the user, the software renderer draws without a probe; otherwise
            // the system's OpenGL was tried and draws.
            const SoftwareOpenGL::TChoice& chosen = SoftwareOpenGL::Chosen();
            QVERIFY(!chosen.software);
            if (chosen.userDll.isEmpty()) {
                QVERIFY(chosen.probe && chosen.probe->draws);
                QVERIFY(!qEnvironmentVariableIsSet("QT_OPENGL_DLL"));
            } else {
                QVERIFY(!chosen.probe);
                QVERIFY2(StartupCheck::OpenGLFound()->renderer.startsWith(u"softpipe"),
                         qPrintable(StartupCheck::OpenGLFound()->renderer));
            }
#endif
        }
    }

#ifndef _WIN32
    // OpenGL ES is measured against its own version.
    void openGLESMessage_data() {
        QTest::addColumn<int>("major");
        QTest::addColumn<int>("minor");
        QTest::addColumn<bool>("es");
        QTest::addColumn<QString>("says");
        QTest::newRow("ES 3.1, as on a Raspberry Pi") << 3 << 1 << true << QString();
        QTest::newRow("ES 3.0") << 3 << 0 << true << QString();
        QTest::newRow("ES 2.0") << 2 << 0 << true
                                << "OpenGL 3.3 or OpenGL ES 3.0 is needed, but found OpenGL ES 2.0";
        QTest::newRow("desktop 3.1")
            << 3 << 1 << false << "OpenGL 3.3 or OpenGL ES 3.0 is needed, but found OpenGL 3.1";
    }

    void openGLESMessage() {
        QFETCH(int, major);
        QFETCH(int, minor);
        QFETCH(bool, es);
        QFETCH(QString, says);
        const std::optional<StartupCheck::TOpenGL> found =
            StartupCheck::TOpenGL{{major, minor}, QStringLiteral("V3D 4.2"), es};
        QCOMPARE(StartupCheck::Enough(found), says.isEmpty());
        const QString problem = StartupCheck::OpenGLProblem(found, QString());
        QCOMPARE(problem.isEmpty(), says.isEmpty());
        QVERIFY2(problem.contains(says), qPrintable(problem));
    }

    void openGLMessage_data() {
        QTest::addColumn<int>("major");  // 0: no context at all
        QTest::addColumn<int>("minor");
        QTest::addColumn<QString>("renderer");
        QTest::addColumn<bool>("mesaInstalled");
        QTest::addColumn<QString>("says");
        QTest::addColumn<QString>("advice");  // the one piece of advice given, if any
        const QString llvmpipe = QStringLiteral("llvmpipe (LLVM 15.0.6, 256 bits)");
        const QString oldIntel = QStringLiteral("Mesa DRI Intel(R) 945G");
        const QString installMesa = QStringLiteral("sudo apt install libgl1-mesa-dri libegl1");
        const QString softwareRenderer = QStringLiteral("LIBGL_ALWAYS_SOFTWARE=1");
        QTest::newRow("3.3") << 3 << 3 << llvmpipe << true << QString() << QString();
        QTest::newRow("4.5 without Mesa") << 4 << 5 << "NVIDIA GeForce" << false << QString() << QString();
        QTest::newRow("3.0 from Mesa's software renderer")
            << 3 << 0 << llvmpipe << true << "found OpenGL 3.0" << "newer Mesa";
        QTest::newRow("3.1 from softpipe") << 3 << 1 << "softpipe" << true << "found OpenGL 3.1" << "newer Mesa";
        QTest::newRow("2.1 from an old card, Mesa there")
            << 2 << 1 << oldIntel << true << "found OpenGL 2.1" << softwareRenderer;
        QTest::newRow("2.1 from another driver")
            << 2 << 1 << "GDI Generic" << false << "found OpenGL 2.1" << installMesa;
        QTest::newRow("no context, Mesa there") << 0 << 0 << QString() << true << "No OpenGL 3.3" << QString();
        QTest::newRow("no context, no Mesa") << 0 << 0 << QString() << false << "No OpenGL 3.3" << installMesa;
    }

    void openGLMessage() {
        QFETCH(int, major);
        QFETCH(int, minor);
        QFETCH(QString, renderer);
        QFETCH(bool, mesaInstalled);
        QFETCH(QString, says);
        QFETCH(QString, advice);
        std::optional<StartupCheck::TOpenGL> found;
        if (major > 0) found = StartupCheck::TOpenGL{{major, minor}, renderer};
        const QString problem =
            StartupCheck::OpenGLProblem(found, StartupRemedyLinux::OpenGLRemedy(found, mesaInstalled));
        QCOMPARE(problem.isEmpty(), says.isEmpty());
        QVERIFY2(problem.contains(says), qPrintable(problem));
        // Each piece of advice only where it can help.
        for (const QString& piece : {QStringLiteral("sudo apt install libgl1-mesa-dri libegl1"),
                                     QStringLiteral("LIBGL_ALWAYS_SOFTWARE=1"), QStringLiteral("newer Mesa")})
            QVERIFY2(problem.contains(piece) == (piece == advice), qPrintable(problem));
        if (found && !says.isEmpty()) QVERIFY2(problem.contains(renderer), qPrintable(problem));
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
        std::optional<StartupCheck::TOpenGL> found;
        if (major > 0) found = StartupCheck::TOpenGL{{major, minor}, QStringLiteral("GDI Generic")};
        const QString problem = StartupCheck::OpenGLProblem(found, Port::OpenGLRemedy(found));
        QCOMPARE(problem.isEmpty(), says.isEmpty());
        if (says.isEmpty()) return;
        QVERIFY2(problem.contains(says), qPrintable(problem));
        QVERIFY2(problem.contains(u"graphics driver"), qPrintable(problem));
        QVERIFY2(!problem.contains(u"apt"), qPrintable(problem));
    }

    // Who draws: the software renderer only where the system's OpenGL cannot and all of
    // it is there, never against a DLL the user named; where nothing can, the probe's
    // finding stands and the driver is not asked again; and where nothing draws, the
    // message tells what each offered and what to do.
    void rendererChoice_data() {
        QTest::addColumn<QString>("userDll");  // QT_OPENGL_DLL as set, else empty
        QTest::addColumn<int>("offered");      // major * 10 + minor; 0: no context; -1: not tried
        QTest::addColumn<bool>("draws");
        QTest::addColumn<QStringList>("missing");
        QTest::addColumn<bool>("software");
        QTest::addColumn<bool>("knownShort");
        QTest::addColumn<QString>("advice");  // what the message adds where nothing draws
        const QStringList none;
        const QStringList renderer{QStringLiteral("opengl32sw.dll")};
        const QStringList both = SoftwareOpenGL::Dlls;
        QTest::newRow("a driver that draws")
            << QString() << 46 << true << none << false << false << ": install or update";
        QTest::newRow("a driver that draws, folder trimmed")
            << QString() << 46 << true << renderer << false << false << ": install or update";
        QTest::newRow("an old driver")
            << QString() << 30 << false << none << true << false
            << "; the graphics driver offers OpenGL 3.0 (Old GPU), and the software "
               "renderer that comes with the game (opengl32sw.dll) cannot draw either";
        QTest::newRow("Windows' own OpenGL 1.1")
            << QString() << 11 << false << none << true << false
            << "the graphics driver offers OpenGL 1.1 (Old GPU)";
        QTest::newRow("3.3 that cannot draw off screen")
            << QString() << 33 << false << none << true << false
            << "the graphics driver's OpenGL 3.3 (Old GPU) cannot draw";
        QTest::newRow("3.3 that cannot draw off screen, folder trimmed")
            << QString() << 33 << false << renderer << false << false
            << "missing from its folder (opengl32sw.dll)";
        QTest::newRow("no OpenGL at all")
            << QString() << 0 << false << none << true << false
            << "the graphics driver offers no OpenGL, and the software renderer";
        QTest::newRow("an old driver, folder trimmed")
            << QString() << 30 << false << renderer << false << true
            << "; the software renderer that comes with the game for such drivers is missing "
               "from its folder (opengl32sw.dll): reinstall Moji Sagashi, or install";
        QTest::newRow("an old driver, both gone")
            << QString() << 30 << false << both << false << true
            << "missing from its folder (opengl32sw.dll, libgallium_wgl.dll)";
        QTest::newRow("no OpenGL at all, folder trimmed")
            << QString() << 0 << false << renderer << false << true
            << "missing from its folder (opengl32sw.dll)";
        QTest::newRow("the user's software renderer")
            << "opengl32sw.dll" << -1 << false << none << false << false
            << "; QT_OPENGL_DLL=opengl32sw.dll is set";
        QTest::newRow("the user's DLL, folder trimmed")
            << "C:\\mesa\\opengl32.dll" << -1 << false << both << false << false
            << "QT_OPENGL_DLL=C:\\mesa\\opengl32.dll";
    }

    void rendererChoice() {
        QFETCH(QString, userDll);
        QFETCH(int, offered);
        QFETCH(bool, draws);
        QFETCH(QStringList, missing);
        QFETCH(bool, software);
        QFETCH(bool, knownShort);
        QFETCH(QString, advice);
        std::optional<SoftwareOpenGL::TProbe> probe;
        if (offered >= 0) {
            probe = SoftwareOpenGL::TProbe{};
            probe->draws = draws;
            if (offered > 0)
                probe->offered =
                    StartupCheck::TOpenGL{{offered / 10, offered % 10}, QStringLiteral("Old GPU")};
        }
        const SoftwareOpenGL::TChoice choice = SoftwareOpenGL::Decide(userDll, probe, missing);
        QCOMPARE(choice.software, software);
        QCOMPARE(choice.userDll, userDll);
        QCOMPARE(choice.probe.has_value(), offered >= 0);
        QCOMPARE(SoftwareOpenGL::KnownToFallShort(choice), knownShort);
        // What the message says after "OpenGL 3.3 is needed, but found ...".
        const QString remedy = SoftwareOpenGL::Remedy(choice);
        QVERIFY2(remedy.contains(advice), qPrintable(remedy));
        QVERIFY2(remedy.contains(u"install or update the graphics driver"), qPrintable(remedy));
        QVERIFY2(!remedy.contains(u"apt"), qPrintable(remedy));
    }

    // Only the DLLs that are not there count as missing.
    void softwareDllsMissing() {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        QCOMPARE(SoftwareOpenGL::MissingIn(folder.path()), SoftwareOpenGL::Dlls);
        QFile dll(folder.filePath(QStringLiteral("opengl32sw.dll")));
        QVERIFY(dll.open(QIODevice::WriteOnly));
        dll.close();
        QCOMPARE(SoftwareOpenGL::MissingIn(folder.path()),
                 QStringList{QStringLiteral("libgallium_wgl.dll")});
    }
#endif

    // Where Qt can open no window system, the game says why in one line and exits 1:
    // no display (Linux), or a platform plugin that is missing or broken, where Qt's own
    // line names the plugins there are.
    void gameRefusesToStartWithoutAWindowSystem_data() {
        QTest::addColumn<QStringList>("settings");  // VAR=value on top of the environment
        QTest::addColumn<bool>("displayKept");      // else no display at all
        QTest::addColumn<QString>("opening");
        QTest::addColumn<QString>("named");
        const QString noDisplay = QStringLiteral("No graphical display could be opened");
        const QString noWindowSystem = QStringLiteral("The window system could not be opened");
        const QStringList bogus{QStringLiteral("QT_QPA_PLATFORM=moji-no-such-platform")};
#ifdef _WIN32
        // Windows always has its desktop: what can fail there is the window system plugin.
        QTest::newRow("no such window system") << bogus << true << noWindowSystem << bogus[0];
#else
        QTest::newRow("none set") << QStringList() << false << noDisplay
                                  << "DISPLAY not set, WAYLAND_DISPLAY not set";
        QTest::newRow("X server not answering") << QStringList{"DISPLAY=:250"} << false << noDisplay
                                                << "DISPLAY=:250";
        QTest::newRow("missing Wayland socket")
            << QStringList{"QT_QPA_PLATFORM=wayland", "WAYLAND_DISPLAY=moji-no-such-display"} << false
            << noDisplay << "QT_QPA_PLATFORM=wayland, DISPLAY not set, WAYLAND_DISPLAY=moji-no-such-display";
        QTest::newRow("no such window system, display there") << bogus << true << noWindowSystem << bogus[0];
#endif
    }

    void gameRefusesToStartWithoutAWindowSystem() {
        QFETCH(QStringList, settings);
        QFETCH(bool, displayKept);
        QFETCH(QString, opening);
        QFETCH(QString, named);
        QTemporaryDir runtime;  // Wayland looks for its socket here
        QVERIFY(runtime.isValid());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (!displayKept) {
            for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE"})
                env.remove(QString::fromLatin1(name));
            env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        }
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
        QVERIFY2(errors.startsWith(opening), qPrintable(errors));
        QVERIFY2(errors.contains(named), qPrintable(errors));
        // Qt's line names the plugins there are; where the display was all that was
        // missing, its advice to reinstall would mislead.
        const bool qtQuoted = opening != u"No graphical display could be opened";
        QVERIFY2(errors.contains(u"Available platform plugins are:") == qtQuoted, qPrintable(errors));
#ifdef _WIN32
        // Windows has no displays to set: the advice is the one that can help there.
        QVERIFY2(errors.contains(u"reinstall Moji Sagashi"), qPrintable(errors));
        QVERIFY2(!errors.contains(u"DISPLAY"), qPrintable(errors));
#endif
    }

    // A message box nobody can read is not shown: the line on stderr is all there is.
    void reportShowsOnlyABoxThatCanBeRead_data() {
        QTest::addColumn<QString>("problem");
        QTest::addColumn<bool>("boxShown");
        QTest::newRow("Latin") << "OpenGL 3.3 is needed, but found OpenGL 3.0" << true;
        QTest::newRow("a character no font has") << "猫 cannot be drawn" << false;
    }

    void reportShowsOnlyABoxThatCanBeRead() {
        if (!FontsHidden()) QSKIP("needs the environment without fonts");
        QFETCH(QString, problem);
        QFETCH(bool, boxShown);
        const TBoxDismisser player;
        StartupCheck::Report({problem});
        QCOMPARE(player.dismissed > 0, boxShown);
    }
};

MOJI_TEST_MAIN(TestStartupCheck)
#include "tst_startupcheck.moc"
