// Long play: thousands of games started and given up or solved across all stages, the
// stages chosen forwards and backwards, the menu bar slid up and closed between games.
// The scene must come back to the same number of live objects every time, and the
// process's memory must stay flat once every stage has been seen; a grid in motion, or
// resized while it turns, must not keep taking memory from the system.
#include "TestMain.h"

#include "GameFixture.h"

#include "framework/core/AnimationClock.h"
#include "framework/widgets/Controls.h"
#include "framework/widgets/Popup.h"
#include "framework/scene/Text3D.h"
#include "framework/render/Viewport3D.h"
#include "stage/QelStage.h"
#include "ui/Form1.h"

#include <QFile>

#include <malloc.h>
#include <sys/resource.h>

#include <algorithm>

namespace {
// What the process holds in memory, in KiB, from /proc/self/status. Anonymous memory is
// where the program's own allocations live, so it is what a leak makes grow. Window
// buffers shared with the display server (shmem) are the toolkit's: on Wayland it keeps
// up to five of the window's size, the more the slower the compositor hands them back,
// so their count follows the compositor's pace, not the game. Mapped files (the
// libraries' code) are paged in once, as they are first run.
struct TMemory {
    long anonymous = -1;
    long shared = -1;
};

TMemory ReadMemory() {
    TMemory memory;
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return memory;
    for (const QByteArray& line : status.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 2) continue;
        if (fields[0] == "RssAnon:") memory.anonymous = fields[1].toLong();
        if (fields[0] == "RssShmem:") memory.shared = fields[1].toLong();
    }
    return memory;
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool MemoryIsMeasurable = false;  // AddressSanitizer holds freed memory back on purpose
#else
constexpr bool MemoryIsMeasurable = true;
#endif

// After warm-up the anonymous memory may still move by this much, in KiB. Measured over
// the games below on X11 and on Wayland: at most 80 KiB, the same after 40000 games as
// after 10000, so it is settling and not a slow leak. Over the 1300 games of a row with
// the bar this catches a leak of 400 bytes per game, stage switch or bar opening.
constexpr long AllowedGrowthKiB = 512;

// Objects a stage's grid consists of: root, cells, characters and spins.
long GridObjects(const TQelStageData& d) {
    const long cells = long(d.rcount) * d.ccount;
    const long spinsPerCell = (d.roundz != 0) + (d.roundy != 0) + (d.roundx != 0);
    return 1 + cells * (2 + spinsPerCell) + (d.roundall != 0);
}

// Pages the process has had to fault in so far: each is memory it took from the system
// or got back after giving it up.
long PageFaults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt + usage.ru_majflt;
}

enum class Ending { GiveUp, Solve };
enum class Choice { Next, Previous };
}  // namespace

class TestSoak : public QObject {
    Q_OBJECT

    GameFixture game;
    TForm1* form = nullptr;

    // Memory with no grid on screen and the event loop caught up, so that two readings
    // compare the same state: the software renderer's scratch memory follows what the
    // last frame drew.
    TMemory MemoryAtRest() {
        if (form->Stage()->Dum() != nullptr) {
            if (!form->IsGameGoing()) QTest::mouseClick(form->B_Start, Qt::LeftButton);
            QTest::mouseClick(form->B_Start, Qt::LeftButton);
        }
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        // Free memory the allocator still holds says nothing of what is kept alive.
        malloc_trim(0);
        return ReadMemory();
    }

    // Escape slides the bar up; once the slide is over it stands on the bottom edge.
    // Escape again closes it.
    bool OpenAndCloseBar(int cycle) {
        TPopup* bar = form->ToolbarPopup;
        QTest::keyClick(form, Qt::Key_Escape);
        game.Advance(0.25);
        QCoreApplication::processEvents();
        if (!bar->IsOpen() || !bar->Bar()->isVisible() || bar->PositionY() != 0.0f) {
            qWarning("cycle %d: the bar is not open and in place (at %g)", cycle,
                     double(bar->PositionY()));
            return false;
        }
        QTest::keyClick(form, Qt::Key_Escape);
        QCoreApplication::processEvents();
        if (bar->IsOpen() || bar->Bar()->isVisible()) {
            qWarning("cycle %d: the bar did not close", cycle);
            return false;
        }
        return true;
    }

    // Moves the clock on by one tick of the animation clock and waits for its frame.
    bool DrawNextFrame() {
        const long drawn = form->Viewport3D1->FramesDrawn();
        game.Advance(0.03);
        return QTest::qWaitFor([&] { return form->Viewport3D1->FramesDrawn() > drawn; }, 2000);
    }

private slots:
    void init() {
        // A small window: every cycle runs the event loop and draws, as in play,
        // without making the run long.
        QVERIFY(game.Open(QSize(300, 300)));
        form = game.form.get();
    }

    void cleanup() { game.Close(); }

    void play_data() {
        QTest::addColumn<int>("cycles");
        QTest::addColumn<Ending>("ending");
        QTest::addColumn<Choice>("choice");
        QTest::addColumn<bool>("bar");
        // Given up at once: the cheapest game, so the most of them.
        QTest::newRow("give up, Next") << 10000 << Ending::GiveUp << Choice::Next << false;
        QTest::newRow("solve, Next") << 2000 << Ending::Solve << Choice::Next << false;
        // Every stage many times over in both directions, wrapping round at each end,
        // with the bar slid up and closed after every game.
        QTest::newRow("give up, Previous, bar")
            << 65 * 20 << Ending::GiveUp << Choice::Previous << true;
        QTest::newRow("solve, Next, bar") << 65 * 20 << Ending::Solve << Choice::Next << true;
    }

    void play() {
        QFETCH(int, cycles);
        QFETCH(Ending, ending);
        QFETCH(Choice, choice);
        QFETCH(bool, bar);
        const int stages = form->Stage()->StageLen();
        const int step = choice == Choice::Next ? 1 : -1;
        TButton* chooser = choice == Choice::Next ? form->B_Next : form->B_Previous;
        const int firstStage = form->SelectedStage();
        const long baseline = TFmxObject::LiveCount();
        // Warm once every stage has been played: each of its characters has a mesh.
        const int warmUp = stages + 35;
        TMemory afterWarmUp;
        for (int cycle = 0; cycle < cycles; ++cycle) {
            QTest::mouseClick(chooser, Qt::LeftButton);
            const int stage = ((firstStage + step * (cycle + 1)) % stages + stages) % stages;
            if (form->SelectedStage() != stage) {
                QFAIL(qPrintable(QStringLiteral("cycle %1: stage %2 chosen, %3 expected")
                                     .arg(cycle)
                                     .arg(form->SelectedStage())
                                     .arg(stage)));
            }
            QTest::mouseClick(form->B_Start, Qt::LeftButton);
            long expected = baseline;
            if (ending == Ending::GiveUp) {
                game.Advance(0.03);
                QTest::mouseClick(form->B_Start, Qt::LeftButton);
            } else {
                game.Advance(1.1);  // every spin past its delay
                QTest::mouseClick(form->Viewport3D1, Qt::LeftButton, {},
                                  game.ViewportPointOf(game.Odd()));
                if (form->L_Attention->text() != u"正解！")
                    QFAIL(qPrintable(QStringLiteral("cycle %1 not solved").arg(cycle)));
                // The frozen grid stays on screen until the next Start replaces it.
                expected += GridObjects(form->Stage()->StageData(stage));
            }
            QCoreApplication::processEvents();
            if (bar && !OpenAndCloseBar(cycle)) QFAIL("the bar did not open and close");
            if (TFmxObject::LiveCount() != expected) {
                QFAIL(qPrintable(QStringLiteral("cycle %1: %2 live objects, %3 expected")
                                     .arg(cycle)
                                     .arg(TFmxObject::LiveCount())
                                     .arg(expected)));
            }
            if (cycle == warmUp) afterWarmUp = MemoryAtRest();
        }
        const TMemory atEnd = MemoryAtRest();
        QCOMPARE(TFmxObject::LiveCount(), baseline);
        QCOMPARE(TAnimationClock::Instance().RunningCount(), 0);
        if (MemoryIsMeasurable) {
            const long growth = atEnd.anonymous - afterWarmUp.anonymous;
            qInfo(
                "anonymous memory %ld KiB after warm-up, %ld KiB at the end; window buffers %ld, "
                "%ld KiB",
                afterWarmUp.anonymous, atEnd.anonymous, afterWarmUp.shared, atEnd.shared);
            QVERIFY2(growth <= AllowedGrowthKiB,
                     qPrintable(QStringLiteral("grew by %1 KiB").arg(growth)));
        }
    }

    // Once a stage in motion is warm, a frame is drawn in memory the process already
    // holds: nothing frame-sized or larger is taken from the system and given back on
    // every frame, which would cost a page fault per 4 KiB each time. The canvas may
    // still grow now and then as the characters turn, so the typical frame counts.
    void motionTakesNoMemoryFromTheSystem_data() {
        QTest::addColumn<int>("stage");
        QTest::newRow("Stage14, spinning") << 13;
        QTest::newRow("Stage53, tumbling") << 52;
    }

    void motionTakesNoMemoryFromTheSystem() {
        QFETCH(int, stage);
        if (!MemoryIsMeasurable) QSKIP("the sanitizer's allocator keeps its own memory");
        // Big enough that a frame's scratch and its buffers are well over a megabyte.
        form->resize(1280, 960);
        QTest::qWait(50);
        form->ScrollBar1->SetValue(float(stage));
        QTest::mouseClick(form->B_Start, Qt::LeftButton);
        game.Advance(1.1);  // every spin past its delay
        for (int frame = 0; frame < 60; ++frame) QVERIFY(DrawNextFrame());
        std::vector<long> faults;
        for (int frame = 0; frame < 60; ++frame) {
            const long before = PageFaults();
            QVERIFY(DrawNextFrame());
            faults.push_back(PageFaults() - before);
        }
        std::nth_element(faults.begin(), faults.begin() + 30, faults.end());
        const long typical = faults[30];
        qInfo("page faults in a typical frame: %ld; most in one frame: %ld", typical,
              *std::max_element(faults.begin(), faults.end()));
        QVERIFY2(typical <= 4, qPrintable(QStringLiteral("%1 page faults").arg(typical)));
    }

    // Resized again and again while a stage spins, in landscape and portrait, the view
    // draws at each new size with buffers of that size, and gives back those of the old
    // one: nothing frame-sized piles up. Read without handing free memory back first,
    // as a player's process would hold it; a few megabytes of the allocator's free top
    // come and go between readings, while one frame-sized buffer kept per size would
    // add megabytes every round.
    void resizedWhileSpinningKeepsNoOldBuffers() {
        if (!MemoryIsMeasurable) QSKIP("the sanitizer's allocator keeps its own memory");
        const QSize sizes[] = {{1280, 960}, {700, 1100}, {500, 400}, {1400, 800}, {900, 900}};
        form->resize(sizes[0]);
        form->ScrollBar1->SetValue(13.0f);  // Stage14, spinning
        QTest::mouseClick(form->B_Start, Qt::LeftButton);
        game.Advance(1.1);  // every spin past its delay
        TMemory afterWarmUp;
        constexpr int Rounds = 12;
        for (int round = 0; round < Rounds; ++round) {
            for (const QSize& size : sizes) {
                form->resize(size);
                for (int frame = 0; frame < 3; ++frame) QVERIFY(DrawNextFrame());
                const QSize pixels = form->Viewport3D1->grabFramebuffer().size();
                QCOMPARE(pixels, form->Viewport3D1->size() * form->Viewport3D1->devicePixelRatio());
            }
            if (round == 1) afterWarmUp = ReadMemory();
        }
        const TMemory atEnd = ReadMemory();
        qInfo("anonymous memory %ld KiB after warm-up, %ld KiB at the end", afterWarmUp.anonymous,
              atEnd.anonymous);
        QVERIFY2(atEnd.anonymous - afterWarmUp.anonymous <= 4096,
                 qPrintable(QStringLiteral("grew by %1 KiB")
                                .arg(atEnd.anonymous - afterWarmUp.anonymous)));
    }
};

MOJI_TEST_MAIN(TestSoak)
#include "tst_soak.moc"
