// The stage table: 13 look-alike pairs at 5 levels, stage index = pair + 13 * level.
#include "framework/core/Random.h"
#include "stage/QelStage.h"

#include <QTest>

#include <vector>

namespace {
// Written out independently of the game's own tables, by code point.
const char16_t Common[13] = {0x3042, 0x3070, 0x306C, 0x30C4, 0x30BD, 0x72AC, 0x7A4D,
                             0x540C, 0x5DFB, 0x5EFF, 0x620C, 0x658E, 0x6628};
// Each entry pairs with the one at the same position in Common, so reordering one array alone
// breaks the pairs. All code points fit in one UTF-16 unit, which lets a single QChar hold each
// and the length checks expect 1.
const char16_t Odd[13] = {0x304A, 0x3071, 0x306D, 0x30B7, 0x30F3, 0x592A, 0x7E3E,
                          0x56DE, 0x5238, 0x7518, 0x620A, 0x9F4B, 0x548B};
struct LevelRow {
    int size;
    float roundz, roundx;
};
// The row's position is the level: row 1 covers stages 13 to 25, 3 x 3 with roundz 3.
const LevelRow Levels[5] = {{4, 0, 0}, {3, 3, 0}, {6, 0, 0}, {10, 0, 0}, {4, 6, 6}};
}  // namespace

class TestStageTable : public QObject {
    Q_OBJECT

private slots:
    void everyStage_data() {
        QTest::addColumn<int>("stage");
        QTest::addColumn<int>("size");
        QTest::addColumn<float>("roundz");
        QTest::addColumn<float>("roundx");
        QTest::addColumn<QString>("moji1");
        QTest::addColumn<QString>("moji2");
        for (int level = 0; level < 5; ++level) {
            for (int pair = 0; pair < 13; ++pair) {
                // Level 3 with pair 2 gives stage 41, whose row is named Stage42 because names
                // count from 1.
                const int stage = level * 13 + pair;
                const LevelRow& l = Levels[level];
                QTest::addRow("Stage%d", stage + 1)
                    << stage << l.size << l.roundz << l.roundx << QString(QChar(Common[pair]))
                    << QString(QChar(Odd[pair]));
            }
        }
    }

    void everyStage() {
        QFETCH(int, stage);
        QFETCH(int, size);
        QFETCH(float, roundz);
        QFETCH(float, roundx);
        QFETCH(QString, moji1);
        QFETCH(QString, moji2);
        const TQelStage model;
        const TQelStageData& d = model.StageData(stage);
        QCOMPARE(d.rcount, size);
        QCOMPARE(d.ccount, size);
        QCOMPARE(d.roundz, roundz);
        QCOMPARE(d.roundx, roundx);
        // These five are zero at every level, so they need no data column.
        QCOMPARE(d.roundy, 0.0f);
        QCOMPARE(d.roundall, 0.0f);
        QCOMPARE(d.roundzt, 0.0f);
        QCOMPARE(d.roundyt, 0.0f);
        QCOMPARE(d.roundxt, 0.0f);
        QCOMPARE(d.moji1, moji1);
        QCOMPARE(d.moji2, moji2);
        QCOMPARE(d.moji1.size(), 1);
        QCOMPARE(d.moji2.size(), 1);
    }

    void hasSixtyFiveStages() {
        const TQelStage model;
        QCOMPARE(model.StageLen(), 65);
        // Indices run from 0 to 64, so 65 is the first that must throw.
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, model.StageData(65));
        QCOMPARE(model.Dum(), nullptr);
    }

    void constructionSeedsTheGenerator() {
        // A fixed seed replays its draws, and creating the stage model reseeds from the
        // clock, so the draws after it differ from the fixed sequence.
        auto draws = [] {
            std::vector<int> values;
            // With a range of 2^30, eight draws matching by chance is practically impossible, so
            // the inequality below is dependable.
            for (int i = 0; i < 8; ++i) values.push_back(Random::Int(1 << 30));
            return values;
        };
        Random::Seed(42);
        const std::vector<int> fixed = draws();
        // Without seeding again, the second run would continue the sequence instead of replaying
        // it.
        Random::Seed(42);
        QCOMPARE(draws(), fixed);
        // Rewinding here matters: otherwise the generator would stand eight draws further on, and
        // the last check would pass even if the constructor never reseeded.
        Random::Seed(42);
        const TQelStage model;
        QVERIFY(draws() != fixed);
    }

    void generatorRanges() {
        Random::Seed(7);
        for (int i = 0; i < 10000; ++i) {
            const int value = Random::Int(3);
            QVERIFY(value >= 0 && value < 3);
            const double real = Random::Real();
            QVERIFY(real >= 0.0 && real < 1.0);
        }
        // An empty range gives 0, the same as a range that holds only 0.
        QCOMPARE(Random::Int(0), 0);
        QCOMPARE(Random::Int(1), 0);
    }
};

QTEST_GUILESS_MAIN(TestStageTable)
#include "tst_stagetable.moc"
