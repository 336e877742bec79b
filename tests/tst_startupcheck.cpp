// The start-up check: a machine without a Japanese font or without OpenGL 3.3 gets a
// clear message naming the package to install, and the game exits non-zero.
//
// The same program runs in three environments (see CMakeLists.txt): a normal one, one
// whose fontconfig sees no fonts, and one whose Mesa offers only OpenGL 3.0.
#include "TestMain.h"

#include "framework/StartupCheck.h"
#include "ui/Form1.h"

#include <QProcess>

namespace {
bool FontsHidden() { return qEnvironmentVariable("FONTCONFIG_FILE").endsWith(u"no-fonts.conf"); }
bool OpenGLLimited() { return qEnvironmentVariable("MESA_GL_VERSION_OVERRIDE") == u"3.0"; }
}  // namespace

class TestStartupCheck : public QObject {
    Q_OBJECT

private slots:
    void fontCheck() {
        const QString problem = StartupCheck::FontProblem(TForm1::DrawnTexts());
        if (FontsHidden()) {
            QVERIFY(!StartupCheck::MissingCharacters(TForm1::DrawnTexts()).isEmpty());
            QVERIFY(problem.contains(u"fonts-noto-cjk"));
        } else {
            QCOMPARE(StartupCheck::MissingCharacters(TForm1::DrawnTexts()), QString());
            QCOMPARE(problem, QString());
        }
    }

    void openGLCheck() {
        const QString problem = StartupCheck::OpenGLProblem();
        if (OpenGLLimited()) {
            QVERIFY(problem.contains(u"OpenGL 3.3"));
            QVERIFY(problem.contains(u"libgl1-mesa-dri"));
        } else {
            QCOMPARE(problem, QString());
        }
    }

    void gameRefusesToStartWithoutFonts() {
        if (!FontsHidden()) QSKIP("needs the environment without fonts");
        // Offscreen, so that no message box waits for a click.
        QProcess game;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        game.setProcessEnvironment(env);
        game.start(QStringLiteral(MOJI_GAME_PATH), {});
        QVERIFY(game.waitForFinished(30000));
        QCOMPARE(game.exitStatus(), QProcess::NormalExit);
        QCOMPARE(game.exitCode(), 1);
        QVERIFY(QString::fromLocal8Bit(game.readAllStandardError()).contains(u"sudo apt install fonts-noto-cjk"));
    }
};

MOJI_TEST_MAIN(TestStartupCheck)
#include "tst_startupcheck.moc"
