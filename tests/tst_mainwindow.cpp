// The main window right after start: its layout, look, fixtures and initial state.
#include "TestMain.h"

#include "framework/Camera.h"
#include "framework/Controls.h"
#include "framework/JapaneseFont.h"
#include "framework/Light.h"
#include "framework/LightMaterialSource.h"
#include "framework/Viewport3D.h"
#include "stage/QelStage.h"
#include "ui/Form1.h"
#include "version.h"

#include <QSignalSpy>

#include <memory>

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
        QCOMPARE(QApplication::applicationVersion(), QStringLiteral("1.0.0.3"));
        QCOMPARE(TForm1::ProductVersion(), QStringLiteral("1.0.0.0"));
        QCOMPARE(QStringLiteral(MOJI_FILE_VERSION), QStringLiteral("1.0.0.3"));
        const QIcon icon = form->windowIcon();
        QVERIFY(!icon.isNull());
        QVERIFY(icon.availableSizes().contains(QSize(32, 32)));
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
        QCOMPARE(form->Viewport3D1->format().samples(), 0);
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

    void defaultFontFallsBackToJapanese() {
        const QStringList families = QApplication::font().families();
        QVERIFY(!families.isEmpty());
        QCOMPARE(families.last(), JapaneseFont::JapaneseFamilies().first());
        QVERIFY(families.last().contains(u"JP"));
    }
};

MOJI_TEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
