#include "ui/Form1.h"

#include "framework/platform/Port.h"
#include "framework/widgets/Controls.h"
#include "framework/render/Viewport3D.h"
#include "stage/QelStage.h"
#include "ui/Form1Texts.h"
#include "ui/LearnerCard.h"
#include "version.h"

#include <QApplication>
#include <QIcon>

TForm1* Form1 = nullptr;

TForm1::TForm1() : QWidget(nullptr), TFmxObject(nullptr) {
    BuildLayout();
    FormCreate(this);
}

TForm1::~TForm1() {
    FormDestroy(this);
    // The scene goes before the materials and camera it refers to.
    delete Viewport3D1;
    Viewport3D1 = nullptr;
    DestroyComponents();
}

void TForm1::DescribeApplication() {
    QApplication::setApplicationName(QStringLiteral("mojisagashi"));
    // The name players know the game by (MOJI_DISPLAY_NAME in packaging/Packaging.cmake,
    // the desktop entry's Name): the title of the start-up problems' message box, and
    // what Qt adds to every window's title it hands the window system (the main
    // window's own title, of the first design, stays as it is).
    QApplication::setApplicationDisplayName(QStringLiteral("Moji Sagashi"));
    QApplication::setApplicationVersion(QStringLiteral(MOJI_FILE_VERSION));
    // The installed desktop entry's name without ".desktop" (MOJI_APP_ID in
    // packaging/Packaging.cmake): Wayland compositors match it to group the window under
    // its launcher and show the launcher's name and icon. On X11 the application name
    // above does that job, as the window's class.
    QApplication::setDesktopFileName(QStringLiteral("io.github.mojisagashi.MojiSagashi"));
    if (!Port::ShowsWindowIcons()) return;
    QIcon icon;
    for (const int size : {16, 24, 32, 48, 64})
        icon.addFile(QStringLiteral(":/icons/mojisagashi-%1.png").arg(size), QSize(size, size));
    QApplication::setWindowIcon(icon);
}

QString TForm1::ProductVersion() { return QStringLiteral(MOJI_PRODUCT_VERSION); }

QString TForm1::DrawnTexts() {
    QString texts;
    for (int pair = 0; pair < TQelStage::PairCount; ++pair) {
        texts += QChar(TQelStage::MojiTable1[pair]);
        texts += QChar(TQelStage::MojiTable2[pair]);
    }
    return texts + Form1Texts::All() + TLearnerCard::AllTexts();
}

void TForm1::FormCreate(QObject*) {
    QelStage = std::make_unique<TQelStage>();
    ScrollBar1->setMaximum(QelStage->StageLen() - 1);
    GameIsGoing = false;
}

void TForm1::FormDestroy(QObject*) { QelStage.reset(); }
