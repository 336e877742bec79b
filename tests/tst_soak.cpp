// Long play: thousands of games started and given up or solved across all stages. The
// scene must come back to the same number of live objects every time, and the
// process's memory must stay flat.
#include "TestMain.h"

#include "GameFixture.h"

#include "framework/AnimationClock.h"
#include "framework/Controls.h"
#include "framework/Text3D.h"
#include "framework/Viewport3D.h"
#include "stage/QelStage.h"
#include "ui/Form1.h"

#include <QFile>

#include <memory>
#include <malloc.h>
#include <unistd.h>

namespace {
// Resident memory of this process in KiB.
long ResidentKiB() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly)) return -1;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLong() * (sysconf(_SC_PAGESIZE) / 1024) : -1;
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool MemoryIsMeasurable = false;  // AddressSanitizer holds freed memory back on purpose
#else
constexpr bool MemoryIsMeasurable = true;
#endif

// Objects a stage's grid consists of: root, cells, characters and spins.
long GridObjects(const TQelStageData& d) {
    const long cells = long(d.rcount) * d.ccount;
    const long spinsPerCell = (d.roundz != 0) + (d.roundy != 0) + (d.roundx != 0);
    return 1 + cells * (2 + spinsPerCell) + (d.roundall != 0);
}
}  // namespace

class TestSoak : public QObject {
    Q_OBJECT

    GameFixture game;
    TForm1* form = nullptr;

    // Memory with no grid on screen and the event loop caught up, so that two readings
    // compare the same state: the software renderer's scratch memory follows what the
    // last frame drew.
    long MemoryAtRest() {
        if (form->Stage()->Dum() != nullptr) {
            if (!form->IsGameGoing()) QTest::mouseClick(form->B_Start, Qt::LeftButton);
            QTest::mouseClick(form->B_Start, Qt::LeftButton);
        }
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        // Free memory the allocator still holds says nothing of what is kept alive.
        malloc_trim(0);
        return ResidentKiB();
    }

private slots:
    void init() {
        // A small window: every cycle runs the event loop and draws, as in play,
        // without making the run long.
        QVERIFY(game.Open(QSize(300, 300)));
        form = game.form.get();
    }

    void cleanup() { game.Close(); }

    void startAndGiveUp() {
        const long baseline = TFmxObject::LiveCount();
        long memoryAfterWarmUp = 0;
        for (int cycle = 0; cycle < 10000; ++cycle) {
            QTest::mouseClick(form->B_Next, Qt::LeftButton);
            QTest::mouseClick(form->B_Start, Qt::LeftButton);
            game.Advance(0.03);
            QTest::mouseClick(form->B_Start, Qt::LeftButton);
            QCoreApplication::processEvents();
            if (TFmxObject::LiveCount() != baseline) {
                QFAIL(qPrintable(QStringLiteral("cycle %1: %2 live objects, %3 at the start")
                                     .arg(cycle).arg(TFmxObject::LiveCount()).arg(baseline)));
            }
            if (cycle == 99) memoryAfterWarmUp = MemoryAtRest();
        }
        QCOMPARE(TAnimationClock::Instance().RunningCount(), 0);
        if (MemoryIsMeasurable) {
            const long growth = MemoryAtRest() - memoryAfterWarmUp;
            QVERIFY2(growth <= 2048, qPrintable(QStringLiteral("grew by %1 KiB").arg(growth)));
        }
    }

    void startAndSolve() {
        const long baseline = TFmxObject::LiveCount();
        long memoryAfterWarmUp = 0;
        for (int cycle = 0; cycle < 2000; ++cycle) {
            QTest::mouseClick(form->B_Next, Qt::LeftButton);
            QTest::mouseClick(form->B_Start, Qt::LeftButton);
            game.Advance(1.1);  // every spin past its delay
            QTest::mouseClick(form->Viewport3D1, Qt::LeftButton, {}, game.ViewportPointOf(game.Odd()));
            QCoreApplication::processEvents();
            if (form->L_Attention->text() != u"正解！") QFAIL(qPrintable(QStringLiteral("cycle %1 not solved").arg(cycle)));
            // The frozen grid stays on screen until the next Start replaces it.
            const long expected = baseline + GridObjects(form->Stage()->StageData(form->SelectedStage()));
            if (TFmxObject::LiveCount() != expected) {
                QFAIL(qPrintable(QStringLiteral("cycle %1: %2 live objects, %3 expected")
                                     .arg(cycle).arg(TFmxObject::LiveCount()).arg(expected)));
            }
            if (cycle == 99) memoryAfterWarmUp = MemoryAtRest();
        }
        const long memoryAtEnd = MemoryAtRest();
        QCOMPARE(TFmxObject::LiveCount(), baseline);
        if (MemoryIsMeasurable) {
            const long growth = memoryAtEnd - memoryAfterWarmUp;
            QVERIFY2(growth <= 2048, qPrintable(QStringLiteral("grew by %1 KiB").arg(growth)));
        }
    }
};

MOJI_TEST_MAIN(TestSoak)
#include "tst_soak.moc"
