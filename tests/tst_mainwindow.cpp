// The main window right after start: its layout, look, fixtures and initial state.
#include "TestMain.h"
#include "WindowTitle.h"

#include "framework/scene/Camera.h"
#include "framework/widgets/Controls.h"
#include "framework/scene/JapaneseFont.h"
#include "framework/scene/Light.h"
#include "framework/scene/LightMaterialSource.h"
#include "framework/scene/Text3D.h"
#include "framework/render/Viewport3D.h"
#include "framework/platform/Port.h"
#include "stage/QelStage.h"
#include "ui/Form1.h"
#include "version.h"

#include <QAbstractButton>
#include <QLabel>
#include <QScreen>
#include <QSignalSpy>
#include <QWindow>

#include <memory>
#include <optional>

class TestMainWindow : public QObject {
    Q_OBJECT

    std::unique_ptr<TForm1> form;

private slots:
    void init() {
        TForm1::DescribeApplication();
        form = std::make_unique<TForm1>();
        Form1 = form.get();
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    }

    void cleanup() {
        form.reset();
        Form1 = nullptr;
    }

    void startsIdleOnStageOne() {
        QCOMPARE(form->ScrollBar1->minimum(), 0);
        QCOMPARE(form->ScrollBar1->maximum(), 64);
        QCOMPARE(form->ScrollBar1->Value(), 0.0f);
        QVERIFY(!form->ScrollBar1->isVisible());
        QCOMPARE(form->L_Stage->text(), QStringLiteral("Stage1"));
        QCOMPARE(form->B_Start->text(), QStringLiteral("Ｓｔａｒｔ！"));
        QCOMPARE(form->Label2->text(), QStringLiteral("ESCキーでメニューを表示します"));
        for (QPushButton* button : {(QPushButton*)form->B_Start, (QPushButton*)form->B_Previous,
                                    (QPushButton*)form->B_Next}) {
            QVERIFY(button->isEnabled());
            QVERIFY(button->isVisible());
        }
        QVERIFY(form->L_Attention->text().isEmpty());
        QVERIFY(form->L_Timer->text().isEmpty());
        QVERIFY(!form->Timer1->Enabled());
        QCOMPARE(form->Timer1->interval(), 1000);
        QVERIFY(!form->IsGameGoing());
        QCOMPARE(form->TimerCount(), 0);
        QCOMPARE(form->Stage()->StageLen(), 65);
        QCOMPARE(form->Stage()->Dum(), nullptr);
        QVERIFY(!form->ToolbarHolder->isVisible());
    }

    void windowIsBorderlessBlankForm() {
        QVERIFY(form->windowFlags().testFlag(Qt::FramelessWindowHint));
        QCOMPARE(form->windowTitle(), QStringLiteral("BlankForm"));
        // Task bars and window lists show the window system's title: the caption, then
        // the game's name, once.
        if (const std::optional<QString> shown = MojiTest::ShownTitle(form.get())) {
            QVERIFY2(shown->startsWith(u"BlankForm") && shown->endsWith(u"Moji Sagashi") &&
                         shown->count(u"Moji Sagashi") == 1,
                     qPrintable(*shown));
        }
        QCOMPARE(QApplication::applicationVersion(), QStringLiteral("1.0.0.3"));
        QCOMPARE(TForm1::ProductVersion(), QStringLiteral("1.0.0.0"));
        QCOMPARE(QStringLiteral(MOJI_FILE_VERSION), QStringLiteral("1.0.0.3"));
        const QIcon icon = form->windowIcon();
        QVERIFY(!icon.isNull());
        // Every size a title bar or task bar asks for up to twice the usual scale, so
        // that none is scaled up from a smaller picture.
        for (const int size : {16, 24, 32, 48, 64})
            QVERIFY2(icon.availableSizes().contains(QSize(size, size)), qPrintable(QString::number(size)));
    }

    void sceneFixturesAreInPlace() {
        // The viewport holds the camera and the light, and no grid.
        QCOMPARE(form->Viewport3D1->ChildrenCount(), 2);
        QCOMPARE(form->Viewport3D1->Camera(), form->Camera1);
        QCOMPARE(form->Camera1->Parent(), form->Viewport3D1);
        QCOMPARE(form->Camera1->Position.Point(), QVector3D(0, 0, -16));
        QCOMPARE(form->Camera1->FieldOfView(), 45.0f);
        QCOMPARE(form->Camera1->NearPlane(), 1.0f);
        QCOMPARE(form->Camera1->FarPlane(), 1000.0f);
        QCOMPARE(form->Light1->Parent(), form->Viewport3D1);
        QVERIFY((form->Light1->Direction() - QVector3D(0.623f, 0.546f, 0.560f)).length() < 2e-3f);
        QCOMPARE(form->Light1->Color(), QColor(Qt::white));
        QCOMPARE(form->Viewport3D1->Color(), QColor(Qt::black));
    }

    void materials_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QColor>("color");
        QTest::newRow("LightMS1 grey") << "LightMS1" << QColor(0xAA, 0xAA, 0xAA);
        QTest::newRow("LightMS2 red") << "LightMS2" << QColor(0xAA, 0x00, 0x00);
    }

    void materials() {
        QFETCH(QString, name);
        QFETCH(QColor, color);
        const TLightMaterialSource* m = name == u"LightMS1" ? form->LightMS1 : form->LightMS2;
        QCOMPARE(m->Diffuse(), color);
        QCOMPARE(m->Ambient(), color);
        QCOMPARE(m->Specular(), QColor(0x60, 0x60, 0x60));
        QCOMPARE(m->Emissive().alpha(), 0);
        QCOMPARE(m->Shininess(), 30.0f);
    }

    void panelPlacement_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("geometry");
        QTest::newRow("B_Start") << "B_Start" << QRect(8, 16, 153, 49);
        QTest::newRow("L_Stage") << "L_Stage" << QRect(8, 72, 153, 33);
        QTest::newRow("B_Previous") << "B_Previous" << QRect(8, 112, 73, 41);
        QTest::newRow("B_Next") << "B_Next" << QRect(88, 112, 72, 41);
        QTest::newRow("L_Timer") << "L_Timer" << QRect(9, 160, 120, 25);
        QTest::newRow("ScrollBar1") << "ScrollBar1" << QRect(8, 184, 153, 18);
        QTest::newRow("Panel2") << "Panel2" << QRect(8, 208, 153, 201);
        QTest::newRow("L_Attention") << "L_Attention" << QRect(0, 32, 153, 73);
        QTest::newRow("Label2") << "Label2" << QRect(0, 136, 153, 41);
    }

    void panelPlacement() {
        QFETCH(QString, name);
        QFETCH(QRect, geometry);
        auto* widget = form->findChild<QWidget*>(name);
        QVERIFY(widget != nullptr);
        QCOMPARE(widget->geometry(), geometry);
    }

    void panelDocksRightAtAnySize_data() {
        QTest::addColumn<QSize>("size");
        QTest::newRow("design size") << QSize(593, 529);
        QTest::newRow("wide") << QSize(1400, 800);
        QTest::newRow("narrow") << QSize(400, 300);
    }

    void panelDocksRightAtAnySize() {
        QFETCH(QSize, size);
        form->resize(size);
        QTRY_COMPARE(form->size(), size);
        QCOMPARE(form->Panel1->geometry(), QRect(size.width() - 169, 0, 169, size.height()));
        QCOMPARE(form->Viewport3D1->geometry(), QRect(0, 0, size.width() - 169, size.height()));
    }

    void labelsAndButtonsLookAsDesigned() {
        QCOMPARE(form->L_Stage->font().pixelSize(), 20);
        QCOMPARE(form->L_Attention->font().pixelSize(), 16);
        QCOMPARE(form->B_Start->font().pixelSize(), 16);
        QVERIFY(form->L_Attention->wordWrap());
        QCOMPARE(form->L_Attention->alignment(), Qt::AlignLeft | Qt::AlignVCenter);
        QCOMPARE(form->L_Stage->palette().color(QPalette::WindowText), QColor(Qt::white));
        // Labels let the mouse through to what lies beneath; panels take it.
        QVERIFY(form->L_Stage->testAttribute(Qt::WA_TransparentForMouseEvents));
        QVERIFY(!form->Panel1->testAttribute(Qt::WA_TransparentForMouseEvents));

        // The panel: charcoal inside, grey outline.
        const QImage panel = form->Panel1->grab().toImage();
        QCOMPARE(QColor(panel.pixel(panel.width() / 2, panel.height() - 20)), QColor(0x1A, 0x1A, 0x1A));
        QCOMPARE(QColor(panel.pixel(0, panel.height() / 2)), QColor(0x80, 0x80, 0x80));
    }

    void viewportDrawsBlack() {
        form->resize(800, 600);
        QTRY_COMPARE(form->size(), QSize(800, 600));
        const QImage frame = form->Viewport3D1->grabFramebuffer();
        QVERIFY(!frame.isNull());
        QCOMPARE(frame.size(), form->Viewport3D1->size() * form->Viewport3D1->devicePixelRatio());
        for (const QPoint p : {QPoint(0, 0), QPoint(frame.width() / 2, frame.height() / 2),
                               QPoint(frame.width() - 1, frame.height() - 1)}) {
            QCOMPARE(QColor(frame.pixel(p)), QColor(Qt::black));
        }
    }

    void everyShownTextIsInTheFontCheck() {
        // Whatever a label or button of the application shows, at start, in a game and
        // after solving it, must be among the texts the start-up font check covers.
        const QString checked = TForm1::DrawnTexts();
        auto verifyShownTexts = [&](const char* when) {
            for (QWidget* widget : QApplication::allWidgets()) {
                QString text;
                if (auto* label = qobject_cast<QLabel*>(widget)) text = label->text();
                if (auto* button = qobject_cast<QAbstractButton*>(widget)) text = button->text();
                for (const QChar c : text) {
                    QVERIFY2(c.isSpace() || checked.contains(c),
                             qPrintable(QStringLiteral("%1: \"%2\" of %3")
                                            .arg(when, text, widget->objectName())));
                }
            }
        };
        verifyShownTexts("at start");
        for (int i = 0; i < 64; ++i) QTest::mouseClick(form->B_Next, Qt::LeftButton);  // Stage65
        QTest::mouseClick(form->B_Start, Qt::LeftButton);
        for (int i = 0; i < 9; ++i) form->Timer1->OnTimer(nullptr);
        verifyShownTexts("in a game");
        TDummy* grid = form->Stage()->Dum();
        QVERIFY(grid != nullptr);
        for (int i = 0; i < grid->ChildrenCount(); ++i) {
            TFmxObject* cell = grid->Children(i);
            for (int k = 0; k < cell->ChildrenCount(); ++k) {
                auto* text = dynamic_cast<TText3D*>(cell->Children(k));
                if (text != nullptr && text->Tag() == 1) form->Click3D(text);
            }
        }
        QVERIFY(!form->IsGameGoing());
        verifyShownTexts("after solving");
    }

    void opensMaximizedWithoutAFrameAtTheDesignSize() {
        // A new window, shown as the game shows its own: on a bare X server nobody else
        // would size it, and a compositor would take a first frame at the design size
        // for the window's size.
        form.reset();
        form = std::make_unique<TForm1>();
        Form1 = form.get();
        QList<QSize> framed;
        connect(form->Viewport3D1, &TViewport3D::frameDrawn, this,
                [&framed, this] { framed << form->Viewport3D1->size(); });
        Port::ShowMainWindow(form.get());
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        QTest::qWait(300);  // the compositor's configure, if any
        QTRY_VERIFY(form->windowState().testFlag(Qt::WindowMaximized));
        QCOMPARE(form->windowHandle()->frameMargins(), QMargins());
        // A Wayland compositor keeps its own panels out of the maximized size, and does
        // not tell where they are; an X server without a window manager has none, and
        // Windows leaves exactly its taskbar free.
        const QSize available = form->screen()->availableGeometry().size();
        QTRY_COMPARE(form->width(), available.width());
        if (QGuiApplication::platformName() != u"wayland")
            QCOMPARE(form->height(), available.height());
        QVERIFY(!framed.isEmpty());
        QCOMPARE(framed.first().width(), available.width() - 169);
        QCOMPARE(framed.last(), form->Viewport3D1->size());
    }

    void defaultFontFallsBackToJapanese() {
        const QStringList families = QApplication::font().families();
        QVERIFY(!families.isEmpty());
        QCOMPARE(families.last(), JapaneseFont::JapaneseFamilies().first());
        QVERIFY(families.last().contains(u"JP"));
    }
};

MOJI_TEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
