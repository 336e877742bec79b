// The game played through real mouse input on a real X server: choosing a stage,
// starting, finding the odd character, giving up.
#include "TestMain.h"

#include "FrameChecks.h"
#include "GameFixture.h"

#include "framework/core/AnimationClock.h"
#include "framework/widgets/Controls.h"
#include "framework/scene/LightMaterialSource.h"
#include "framework/core/Random.h"
#include "framework/scene/Text3D.h"
#include "framework/render/Viewport3D.h"
#include "stage/QelStage.h"
#include "ui/Form1.h"

#include <QElapsedTimer>

#include <memory>

namespace {
long RedPixels(const QImage& frame) {
    long count = 0;
    for (int y = 0; y < frame.height(); y += 2) {
        for (int x = 0; x < frame.width(); x += 2) {
            const QRgb p = frame.pixel(x, y);
            count += qRed(p) > 60 && qGreen(p) < 20 && qBlue(p) < 20;
        }
    }
    return count;
}
}  // namespace

class TestGameFlow : public QObject {
    Q_OBJECT

    GameFixture game;
    TForm1* form = nullptr;

    void Click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton); }

    void ClickOn(TText3D* text) {
        QTest::mouseClick(form->Viewport3D1, Qt::LeftButton, {}, game.ViewportPointOf(text));
    }

    TText3D* Odd() const { return game.Odd(); }
    TText3D* Common() const { return game.Common(); }

    void SelectStage(int index) {
        while (form->SelectedStage() != index) Click(form->B_Next);
    }

    // The state table of the game flow: Idle, Playing or Solved.
    void VerifyState(bool playing) {
        QCOMPARE(form->IsGameGoing(), playing);
        QCOMPARE(form->B_Start->text(), playing ? QStringLiteral("Ｇｉｖｅ　Ｕｐ！") : QStringLiteral("Ｓｔａｒｔ！"));
        QCOMPARE(form->B_Previous->isEnabled(), !playing);
        QCOMPARE(form->B_Next->isEnabled(), !playing);
        QCOMPARE(form->Timer1->Enabled(), playing);
        if (playing) QVERIFY(form->Stage()->Dum() != nullptr);
    }

private slots:
    void init() {
        QVERIFY(game.Open(QSize(1000, 700)));
        form = game.form.get();
    }

    void cleanup() { game.Close(); }

    void steppingWrapsRound() {
        for (int i = 1; i <= 65; ++i) {
            Click(form->B_Next);
            QCOMPARE(form->L_Stage->text(), QStringLiteral("Stage%1").arg(i % 65 + 1));
        }
        QCOMPARE(form->L_Stage->text(), QStringLiteral("Stage1"));
        Click(form->B_Previous);
        QCOMPARE(form->L_Stage->text(), QStringLiteral("Stage65"));
        QCOMPARE(form->SelectedStage(), 64);
        Click(form->B_Next);
        QCOMPARE(form->L_Stage->text(), QStringLiteral("Stage1"));
    }

    void startBuildsTheSelectedStage() {
        SelectStage(13);
        QCOMPARE(form->L_Stage->text(), QStringLiteral("Stage14"));
        Click(form->B_Start);
        VerifyState(true);
        const std::vector<TText3D*> characters = game.Characters();
        QCOMPARE(characters.size(), std::size_t(9));
        int odd = 0;
        for (TText3D* text : characters) {
            odd += text->Text() == u"お";
            QVERIFY(text->Text() == u"あ" || text->Text() == u"お");
        }
        QCOMPARE(odd, 1);
        QCOMPARE(form->L_Attention->text(), QStringLiteral("一文字だけ違う文字をクリックします。"));
        QCOMPARE(form->L_Timer->text(), QStringLiteral("0秒"));
        QCOMPARE(form->TimerCount(), 0);
        QCOMPARE(form->Timer1->interval(), 1000);
    }

    void steppingIsLockedDuringAGame() {
        SelectStage(5);
        Click(form->B_Start);
        Click(form->B_Next);
        Click(form->B_Previous);
        QCOMPARE(form->SelectedStage(), 5);
        QCOMPARE(form->L_Stage->text(), QStringLiteral("Stage6"));
    }

    void secondsCount() {
        Click(form->B_Start);
        form->Timer1->OnTimer(nullptr);
        QCOMPARE(form->L_Timer->text(), QStringLiteral("1秒"));
        form->Timer1->OnTimer(nullptr);
        QCOMPARE(form->L_Timer->text(), QStringLiteral("2秒"));
        QCOMPARE(form->TimerCount(), 2);
    }

    void firstTickComesAFullIntervalAfterSwitchingOn_data() {
        QTest::addColumn<int>("interval");
        for (const int ms : {200, 500, 1000}) QTest::addRow("%d ms", ms) << ms;
    }

    void firstTickComesAFullIntervalAfterSwitchingOn() {
        // A lower bound only: how late a tick may come depends on the machine's load.
        QFETCH(int, interval);
        form->Timer1->setInterval(interval);
        QElapsedTimer clock;
        qint64 firstTick = -1;
        QObject watch;
        connect(form->Timer1, &QTimer::timeout, &watch, [&] {
            if (firstTick < 0) firstTick = clock.nsecsElapsed();
        });
        clock.start();
        form->Timer1->SetEnabled(true);
        QTRY_VERIFY_WITH_TIMEOUT(firstTick >= 0, 60000);
        // A coarse timer would come up to 5 % early: 10 ms and more here. Windows' precise
        // timers count whole milliseconds, so measured with this finer clock their tick
        // may come a fraction of one millisecond before the interval is over.
        constexpr qint64 timerGrain = 1000000;
        QVERIFY2(firstTick >= qint64(interval) * 1000000 - timerGrain,
                 qPrintable(QStringLiteral("first tick after %1 ms").arg(double(firstTick) / 1e6)));
    }

    // A view taller than wide shows the whole grid across its width: beside the side
    // panel of a landscape window at three quarters of it, and above the band of a
    // portrait window nearly all of it, so that a finger can pick a cell.
    void portraitViewShowsTheWholeGrid_data() {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<double>("leastShare");
        QTest::addColumn<double>("mostShare");
        QTest::newRow("beside the side panel") << QSize(700, 690) << 0.70 << 0.80;
        QTest::newRow("phone held upright") << QSize(390, 844) << 0.90 << 0.97;
        QTest::newRow("portrait full HD screen") << QSize(1080, 1920) << 0.90 << 0.97;
    }

    void portraitViewShowsTheWholeGrid() {
        QFETCH(QSize, window);
        QFETCH(double, leastShare);
        QFETCH(double, mostShare);
        form->resize(window);
        QTRY_COMPARE(form->size(), window);
        TViewport3D* viewport = form->Viewport3D1;
        QVERIFY(viewport->height() > viewport->width());
        SelectStage(39);  // 10 x 10, still
        Click(form->B_Start);

        // The whole grid shows, centred, with black to its left and right.
        const QImage frame = viewport->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
        const QRect ink = InkBox(frame);
        const int width = frame.width();
        const double share = double(ink.width()) / width;
        QVERIFY2(ink.left() > 0 && ink.right() < width - 1 && share >= leastShare && share <= mostShare,
                 qPrintable(QStringLiteral("ink from %1 to %2 of %3")
                                .arg(ink.left())
                                .arg(ink.right())
                                .arg(width)));
        QVERIFY2(qAbs(ink.center().x() - width / 2) < width / 50,
                 qPrintable(QString::number(ink.center().x())));
        QVERIFY2(qAbs(ink.center().y() - frame.height() / 2) < frame.height() / 50,
                 qPrintable(QString::number(ink.center().y())));
        // Where the grid's outer edge projects is where its ink ends: drawing and the
        // pointer's projection agree.
        const qreal ratio = viewport->devicePixelRatio();
        QVERIFY(qAbs(viewport->Project({-5, 0, -0.05f}).x() * ratio - ink.left()) < 3);
        QVERIFY(qAbs(viewport->Project({5, 0, -0.05f}).x() * ratio - ink.right()) < 3);

        // A real click on each corner character reaches it.
        std::vector<TText3D*> corners;
        for (TText3D* text : game.Characters()) {
            const QVector3D at = text->AbsoluteMatrix().map(QVector3D());
            if (qAbs(at.x()) > 4.5f && qAbs(at.y()) > 4.5f) corners.push_back(text);
        }
        QCOMPARE(corners.size(), std::size_t(4));
        for (TText3D* corner : corners) {
            TFmxObject* clicked = nullptr;
            corner->OnClick = [&](TFmxObject* sender) { clicked = sender; };
            ClickOn(corner);
            QCOMPARE(clicked, corner);
        }
    }

    void wrongClicksChangeNothing() {
        Click(form->B_Start);
        form->Timer1->OnTimer(nullptr);
        ClickOn(Common());
        // Empty space: the corner of the viewport, and between two cells.
        QTest::mouseClick(form->Viewport3D1, Qt::LeftButton, {}, QPoint(3, 3));
        QTest::mouseClick(form->Viewport3D1, Qt::RightButton, {}, form->Viewport3D1->Project({0, 0, 0}).toPoint());
        VerifyState(true);
        QCOMPARE(form->L_Timer->text(), QStringLiteral("1秒"));
        QCOMPARE(form->L_Attention->text(), QStringLiteral("一文字だけ違う文字をクリックします。"));
        QCOMPARE(Odd()->MaterialSource(), form->LightMS1);
    }

    void findingTheOddOneSolves() {
        SelectStage(52);  // tumbling
        // A grid whose odd character does not happen to stop edge-on, its dark walls
        // towards the player, where it would show no red to count.
        Random::Seed(52);
        Click(form->B_Start);
        for (int k = 0; k < 30; ++k) game.Advance(0.03);
        for (int k = 0; k < 12; ++k) form->Timer1->OnTimer(nullptr);
        TText3D* odd = Odd();
        const long redBefore = RedPixels(form->Viewport3D1->grabFramebuffer());
        ClickOn(odd);
        VerifyState(false);
        QCOMPARE(form->L_Attention->text(), QStringLiteral("正解！"));
        QCOMPARE(form->L_Timer->text(), QStringLiteral("12秒"));
        QCOMPARE(form->TimerCount(), 0);
        QCOMPARE(odd->MaterialSource(), form->LightMS2);
        QCOMPARE(TAnimationClock::Instance().RunningCount(), 0);
        QVERIFY(form->Stage()->Dum() != nullptr);  // the frozen grid stays
        const long redAfter = RedPixels(form->Viewport3D1->grabFramebuffer());
        QCOMPARE(redBefore, 0);
        QVERIFY2(redAfter > 50, qPrintable(QString::number(redAfter)));

        // Stepping keeps the frozen grid and the time, and clears the attention text.
        Click(form->B_Next);
        QCOMPARE(form->L_Stage->text(), QStringLiteral("Stage54"));
        QVERIFY(form->L_Attention->text().isEmpty());
        QCOMPARE(form->L_Timer->text(), QStringLiteral("12秒"));
        // The red character clicked again says so again.
        ClickOn(odd);
        QCOMPARE(form->L_Attention->text(), QStringLiteral("正解！"));

        // Start begins a fresh game.
        Click(form->B_Start);
        VerifyState(true);
        QCOMPARE(form->L_Timer->text(), QStringLiteral("0秒"));
        QCOMPARE(Odd()->MaterialSource(), form->LightMS1);
    }

    void givingUpClearsTheGrid() {
        Click(form->B_Start);
        form->Timer1->OnTimer(nullptr);
        Click(form->B_Start);
        VerifyState(false);
        QCOMPARE(form->Stage()->Dum(), nullptr);
        QCOMPARE(form->Viewport3D1->ChildrenCount(), 2);
        QVERIFY(form->L_Attention->text().isEmpty());
        QVERIFY(form->L_Timer->text().isEmpty());
        QCOMPARE(form->TimerCount(), 0);
        const QImage frame = form->Viewport3D1->grabFramebuffer();
        for (int y = 0; y < frame.height(); y += 7) {
            for (int x = 0; x < frame.width(); x += 7) QCOMPARE(frame.pixel(x, y), qRgb(0, 0, 0));
        }
    }

    void everyStageCanBeSolvedAndGivenUp_data() {
        QTest::addColumn<int>("index");
        for (int index = 0; index < 65; ++index) QTest::addRow("Stage%d", index + 1) << index;
    }

    void everyStageCanBeSolvedAndGivenUp() {
        QFETCH(int, index);
        SelectStage(index);
        Click(form->B_Start);
        game.Advance(1.3);  // past every delay, into the turn
        ClickOn(Odd());
        QCOMPARE(form->L_Attention->text(), QStringLiteral("正解！"));
        VerifyState(false);
        Click(form->B_Start);
        VerifyState(true);
        Click(form->B_Start);
        VerifyState(false);
        QCOMPARE(form->Stage()->Dum(), nullptr);
    }
};

MOJI_TEST_MAIN(TestGameFlow)
#include "tst_gameflow.moc"
