// The game names itself to the desktop the way the installed files expect: the desktop
// entry's ID, the X11 window class the entry's StartupWMClass names, the name the
// entry gives it, and the window icon the same picture as the installed 32 x 32 theme
// icon.
#include "tests/TestMain.h"
#include "ui/Form1.h"

#include <QFile>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>

class TestAppIdentity : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { TForm1::DescribeApplication(); }

    void desktopFileNameIsTheApplicationId() {
        QCOMPARE(QGuiApplication::desktopFileName(), QStringLiteral(MOJI_APP_ID));
    }

    // Qt's xcb platform makes the application name the window class.
    void applicationNameIsTheWindowClass() {
        QCOMPARE(QCoreApplication::applicationName(), QStringLiteral(MOJI_WM_CLASS));
    }

    // Launchers list the game under the entry's Name; its windows' titles and its
    // message box carry the display name, so both say the same.
    void displayNameIsTheDesktopEntrysName() {
        QFile entry(QStringLiteral(MOJI_INSTALLED_DESKTOP_ENTRY));
        QVERIFY2(entry.open(QIODevice::ReadOnly | QIODevice::Text), MOJI_INSTALLED_DESKTOP_ENTRY);
        QString name;
        for (const QString& line : QString::fromUtf8(entry.readAll()).split(u'\n')) {
            if (line.startsWith(u"Name=")) name = line.mid(5);
        }
        QVERIFY(!name.isEmpty());
        QCOMPARE(QGuiApplication::applicationDisplayName(), name);
    }

    void windowIconIsTheInstalledIcon() {
        const QImage installed(QStringLiteral(MOJI_INSTALLED_ICON_32));
        QVERIFY2(!installed.isNull(), MOJI_INSTALLED_ICON_32);
        const QIcon icon = QGuiApplication::windowIcon();
        QVERIFY(icon.availableSizes().contains(QSize(32, 32)));
        const QImage shown = icon.pixmap(QSize(32, 32), 1.0).toImage();
        // A pixmap keeps its pixels premultiplied, and taking that back out rounds the
        // translucent rounded corners, so both sides are compared premultiplied.
        QCOMPARE(shown.convertToFormat(QImage::Format_ARGB32_Premultiplied),
                 installed.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    }
};

MOJI_TEST_MAIN(TestAppIdentity)
#include "tst_appidentity.moc"
