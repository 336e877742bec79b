// The stage scene builder: the grid a stage becomes, its spins, freezing and marking.
#include "TestMain.h"

#include "GameFixture.h"

#include "framework/core/AnimationClock.h"
#include "framework/core/FloatAnimation.h"
#include "framework/scene/LightMaterialSource.h"
#include "framework/core/Random.h"
#include "framework/scene/Text3D.h"
#include "framework/render/Viewport3D.h"
#include "stage/QelStage.h"
#include "ui/Form1.h"

#include <memory>
#include <vector>

namespace {
// The stage model with one stage changed, to reach what the fixed table never asks for.
class TestableStage : public TQelStage {
public:
    // Hands out a writable entry of the protected table, so a test must change it before
    // CreateStage3D for the change to show in the grid. An index outside the table throws from
    // at() instead of reaching stray memory.
    TQelStageData& Stage(int index) { return FStageData.at(std::size_t(index)); }
};

// Cells are the first children of the root, numbered row by row. Where a stage also has a spin for
// the whole grid, that spin comes after the last cell, so cell indices do not shift. The cast
// gives null for a child that is not a TDummy.
TDummy* Cell(TDummy* root, int index) { return dynamic_cast<TDummy*>(root->Children(index)); }
// The character is the first child of its cell. Its spins hang below the character itself and so
// never take a place among the cell's children.
TText3D* Character(TDummy* root, int index) {
    return dynamic_cast<TText3D*>(Cell(root, index)->Children(0));
}

// The spins a cell owns, in the order they were made.
std::vector<TFloatAnimation*> Spins(TDummy* cell) {
    // A spin's parent is the character it turns, but its owner is the cell, so the search goes
    // through the components and not the children. The cell owns its character too, which the cast
    // filters out.
    std::vector<TFloatAnimation*> spins;
    for (int i = 0; i < cell->ComponentCount(); ++i) {
        if (auto* spin = dynamic_cast<TFloatAnimation*>(cell->Components(i))) spins.push_back(spin);
    }
    return spins;
}

// The conversion to int cuts towards zero, so negative angles work as well: -45.0 passes, while
// -45.5 becomes -45 and fails.
bool IsWholeDegree(float degrees) { return degrees == float(int(degrees)); }
}  // namespace

// Each test builds grids with its own stage model inside the form's viewport and moves time by
// hand through the fixture, so angles can be checked against exact elapsed times.
class TestStageBuilder : public QObject {
    Q_OBJECT

    GameFixture game;
    // Borrowed from the fixture, which owns the form; valid only between init and cleanup.
    TForm1* form = nullptr;
    // Separate from the stage the form plays with, so a test can change its table without touching
    // the form's.
    std::unique_ptr<TestableStage> stage;

    void Advance(double seconds) { game.Advance(seconds); }

    int CellCount() const {
        const TQelStageData& d = stage->StageData(0);
        return d.rcount * d.ccount;
    }

private slots:
    // Qt Test runs this before every test function and every data row, so each starts with a fresh
    // window, an unchanged stage table and the same random sequence.
    void init() {
        // The window is not shown: grids are built and turned without being drawn.
        QVERIFY(game.Open(QSize(800, 600), false));
        form = game.form.get();
        stage = std::make_unique<TestableStage>();
        Random::Seed(20261215);
    }

    // The stage goes first, while the viewport that holds its grid still exists. Once both are
    // gone no animation may be left on the shared clock, where it would carry over into the next
    // test.
    void cleanup() {
        stage.reset();
        game.Close();
        QCOMPARE(TAnimationClock::Instance().RunningCount(), 0);
    }

    // Rows are named from 1 but the table is indexed from 0: index 13 is Stage14.
    void oneOddCharacterPerGrid_data() {
        QTest::addColumn<int>("index");
        for (int index = 0; index < 65; ++index) QTest::addRow("Stage%d", index + 1) << index;
    }

    void oneOddCharacterPerGrid() {
        QFETCH(int, index);
        stage->CreateStage3D(form->Viewport3D1, index);
        const TQelStageData& d = stage->StageData(index);
        TDummy* root = stage->Dum();
        QVERIFY(root != nullptr);
        QCOMPARE(root->Parent(), form->Viewport3D1);
        QCOMPARE(root->Owner(), form->Viewport3D1);
        // An exact match also shows that no stage in the table asks for a spin of the whole grid,
        // since that would add one more child to the root.
        QCOMPARE(root->ChildrenCount(), d.rcount * d.ccount);
        TText3D* odd = nullptr;
        for (int i = 0; i < root->ChildrenCount(); ++i) {
            TText3D* text = Character(root, i);
            QVERIFY(text != nullptr);
            QCOMPARE(text->Owner(), Cell(root, i));
            QCOMPARE(text->Text(), text->Tag() == 1 ? d.moji2 : d.moji1);
            QVERIFY(text->Tag() == 0 || text->Tag() == 1);
            if (text->Tag() == 1) {
                // Fails as soon as a second odd character turns up; together with the null check
                // after the loop this proves there is exactly one.
                QCOMPARE(odd, nullptr);
                odd = text;
            }
            QVERIFY(text->Stretch());
            QCOMPARE(text->Depth(), 0.1f);
            QCOMPARE(text->MaterialSource(), form->LightMS1);
            QCOMPARE(text->MaterialBackSource(), form->LightMS1);
            QCOMPARE(text->MaterialShaftSource(), form->LightMS1);
            QVERIFY(bool(text->OnClick));
        }
        QVERIFY(odd != nullptr);
        // The one Atari paints is the odd one.
        stage->Atari();
        // Compares with the pointer found before the marking, not with Tag, so painting the wrong
        // character cannot pass. All three materials must change together.
        for (int i = 0; i < root->ChildrenCount(); ++i) {
            TText3D* text = Character(root, i);
            TLightMaterialSource* expected = text == odd ? form->LightMS2 : form->LightMS1;
            QCOMPARE(text->MaterialSource(), expected);
            QCOMPARE(text->MaterialBackSource(), expected);
            QCOMPARE(text->MaterialShaftSource(), expected);
        }
    }

    // In each row the spacing is 10.3 / n and the character is 0.3 smaller than that. For n = 4
    // the spacing is 2.575 and the size 2.275; for n = 10 they are 1.03 and 0.73.
    void geometry_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<float>("size");
        QTest::addColumn<QList<float>>("centres");  // left to right
        QTest::newRow("3 x 3") << 13 << 3.13333f << QList<float>{-3.43333f, 0, 3.43333f};
        QTest::newRow("4 x 4") << 0 << 2.275f << QList<float>{-3.8625f, -1.2875f, 1.2875f, 3.8625f};
        QTest::newRow("6 x 6") << 26 << 1.41667f
                               << QList<float>{-4.29167f, -2.575f, -0.85833f, 0.85833f, 2.575f, 4.29167f};
        QList<float> ten;
        // Runs from -4.635 at k = 0 to -4.635 + 9.27 = 4.635 at k = 9, symmetrical about the
        // origin.
        for (int k = 0; k < 10; ++k) ten << -4.635f + 1.03f * float(k);
        QTest::newRow("10 x 10") << 39 << 0.73f << ten;
    }

    void geometry() {
        QFETCH(int, index);
        QFETCH(float, size);
        QFETCH(QList<float>, centres);
        stage->CreateStage3D(form->Viewport3D1, index);
        TDummy* root = stage->Dum();
        // The grids here are square, so the number of centres gives both the rows and the columns.
        const int n = int(centres.size());
        QCOMPARE(root->ChildrenCount(), n * n);
        for (int i = 0; i < n; ++i) {
            for (int j = 0; j < n; ++j) {
                TDummy* cell = Cell(root, i * n + j);
                // Column 0 is leftmost; row 0 has the largest Y, the bottom row on screen.
                QVERIFY(qAbs(cell->Position.X() - centres[j]) < 1e-4f);
                // With n = 3, row 0 is expected at centres[2] = 3.43333 and row 2 at centres[0] =
                // -3.43333.
                QVERIFY(qAbs(cell->Position.Y() - centres[n - 1 - i]) < 1e-4f);
                QCOMPARE(cell->Position.Z(), 0.0f);
                TText3D* text = Character(root, i * n + j);
                QVERIFY(qAbs(text->Width() - size) < 1e-4f);
                QVERIFY(qAbs(text->Height() - size) < 1e-4f);
                // The character sits at its cell's own origin, so the cell alone decides where it
                // stands and a spin turns it in place.
                QCOMPARE(text->Position.Point(), QVector3D());
            }
        }
        // Read as a player reads: from the top row, which has the smallest Y, each row
        // from the left.
        const std::vector<TText3D*> read = stage->CharactersInReadingOrder();
        QCOMPARE(stage->DumColumns(), n);
        QCOMPARE(int(read.size()), n * n);
        // Here k / n counts rows from the smallest Y, the reverse of the cell order. With n = 3, k
        // = 5 is column 2 of row 1, at (3.43333, 0), and k = 0 is cell 6, not cell 0.
        for (int k = 0; k < n * n; ++k) {
            const TFmxObject* cell = read[std::size_t(k)]->Parent();
            QVERIFY(qAbs(static_cast<const TDummy*>(cell)->Position.X() - centres[k % n]) < 1e-4f);
            QVERIFY(qAbs(static_cast<const TDummy*>(cell)->Position.Y() - centres[k / n]) < 1e-4f);
        }
    }

    void middleOfThreeByThreeIsAtTheOrigin() {
        stage->CreateStage3D(form->Viewport3D1, 13);
        // Cell 4 is row 1, column 1 of the three by three grid.
        const QVector3D middle = Cell(stage->Dum(), 4)->Position.Point();
        QVERIFY(middle.length() < 1e-6f);
    }

    void rebuildingLeavesOneGrid() {
        stage->CreateStage3D(form->Viewport3D1, 13);
        // The weak reference turns empty when its object is destroyed, so it can be tested after
        // the rebuild without touching freed memory.
        const TWeak<TDummy> old = stage->Dum();
        const long live = TFmxObject::LiveCount();
        stage->CreateStage3D(form->Viewport3D1, 13);
        QVERIFY(!old);
        QCOMPARE(TFmxObject::LiveCount(), live);
        // Camera, light and the one grid.
        QCOMPARE(form->Viewport3D1->ChildrenCount(), 3);
        QCOMPARE(form->Viewport3D1->Children(2), stage->Dum());
        // One spin for each of the nine cells; 18 would mean the first grid's spins were still
        // registered.
        QCOMPARE(TAnimationClock::Instance().RunningCount(), 9);
        // Lets the clock tick once after the old grid is gone, so a spin left behind would be
        // driven here.
        Advance(0.5);
    }

    void zSpinsOfLevelOne() {
        stage->CreateStage3D(form->Viewport3D1, 13);
        TDummy* root = stage->Dum();
        for (int i = 0; i < root->ChildrenCount(); ++i) {
            const std::vector<TFloatAnimation*> spins = Spins(Cell(root, i));
            QCOMPARE(spins.size(), std::size_t(1));
            TFloatAnimation* spin = spins[0];
            TText3D* text = Character(root, i);
            QCOMPARE(spin->Parent(), text);
            QCOMPARE(spin->PropertyName(), QStringLiteral("RotationAngle.Z"));
            // The base of 3 seconds is stretched by a random factor from 1 up to but not including
            // 2.
            QVERIFY(spin->Duration() >= 3 && spin->Duration() < 6);
            QVERIFY(spin->Delay() >= 0 && spin->Delay() < 1);
            QVERIFY(spin->Loop());
            QVERIFY(!spin->AutoReverse());
            QVERIFY(!spin->StartFromCurrent());
            // A spin counts as running while it is still waiting out its delay.
            QVERIFY(spin->Running());
            // Starts at -a for a whole a in [0, 360), and turns once round.
            const float a = -spin->StartValue();
            QVERIFY(IsWholeDegree(a) && a >= 0 && a < 360);
            QCOMPARE(spin->StopValue(), spin->StartValue() + 360);
            // The character already stands at the start angle before any tick, so nothing jumps
            // when the delay ends.
            QCOMPARE(text->RotationAngle.Z(), TRotationAngle::Reduce(-a));
            QCOMPARE(text->RotationAngle.X(), 0.0f);
        }
    }

    void stillLevelsMakeNoSpins_data() {
        QTest::addColumn<int>("index");
        QTest::newRow("4 x 4") << 0;
        QTest::newRow("6 x 6") << 26;
        QTest::newRow("10 x 10") << 39;
    }

    void stillLevelsMakeNoSpins() {
        QFETCH(int, index);
        stage->CreateStage3D(form->Viewport3D1, index);
        TDummy* root = stage->Dum();
        for (int i = 0; i < root->ChildrenCount(); ++i) QVERIFY(Spins(Cell(root, i)).empty());
        // Also catches a spin of the grid as a whole, which belongs to the root and not to a cell.
        QCOMPARE(TAnimationClock::Instance().RunningCount(), 0);
    }

    void levelFourTumblesAboutZThenX() {
        stage->CreateStage3D(form->Viewport3D1, 52);
        TDummy* root = stage->Dum();
        for (int i = 0; i < root->ChildrenCount(); ++i) {
            const std::vector<TFloatAnimation*> spins = Spins(Cell(root, i));
            QCOMPARE(spins.size(), std::size_t(2));
            QCOMPARE(spins[0]->PropertyName(), QStringLiteral("RotationAngle.Z"));
            QCOMPARE(spins[1]->PropertyName(), QStringLiteral("RotationAngle.X"));
            for (TFloatAnimation* spin : spins) {
                QVERIFY(spin->Duration() >= 6 && spin->Duration() < 12);
                QCOMPARE(spin->Parent(), Character(root, i));
            }
            // The X spin took its random angle as its first frame, then was rewound to 0.
            TFloatAnimation* x = spins[1];
            QCOMPARE(x->StartValue(), 0.0f);
            QCOMPARE(x->StopValue(), 360.0f);
            QCOMPARE(x->Delay(), 0.0);
            QVERIFY(!x->StartFromCurrent());
            // The random angle is still on the character although the spin now starts from 0; the
            // first tick replaces it.
            QVERIFY(IsWholeDegree(Character(root, i)->RotationAngle.X()));
        }
        // From the first tick on, every X spin runs from 0.
        Advance(0.03);
        for (int i = 0; i < root->ChildrenCount(); ++i) {
            const double duration = Spins(Cell(root, i))[1]->Duration();
            // The X spin has no delay, so the full 0.03 seconds count: with a duration of 6
            // seconds the angle is 1.8 degrees.
            QVERIFY(qAbs(Character(root, i)->RotationAngle.X() - float(360 * 0.03 / duration)) < 1e-3f);
        }
    }

    void gridAndYSpinsWhereAStageAsks() {
        // Stage 0 has no spins of its own, so whatever turns below comes from the two values set
        // here.
        TQelStageData& d = stage->Stage(0);
        d.roundall = 5;
        d.roundy = 2;
        stage->CreateStage3D(form->Viewport3D1, 0);
        TDummy* root = stage->Dum();
        QCOMPARE(root->ChildrenCount(), 16 + 1);  // the cells and the grid's own spin
        auto* gridSpin = dynamic_cast<TFloatAnimation*>(root->Children(16));
        QVERIFY(gridSpin != nullptr);
        QCOMPARE(gridSpin->Owner(), root);
        QCOMPARE(gridSpin->PropertyName(), QStringLiteral("RotationAngle.Z"));
        QVERIFY(gridSpin->Duration() >= 5 && gridSpin->Duration() < 10);
        QCOMPARE(gridSpin->StartValue(), 0.0f);
        QVERIFY(IsWholeDegree(root->RotationAngle.Z()));
        for (int i = 0; i < 16; ++i) {
            const std::vector<TFloatAnimation*> spins = Spins(Cell(root, i));
            QCOMPARE(spins.size(), std::size_t(1));
            QCOMPARE(spins[0]->PropertyName(), QStringLiteral("RotationAngle.Y"));
            QVERIFY(spins[0]->Duration() >= 2 && spins[0]->Duration() < 4);
        }
        Advance(0.5);
        // The grid's spin starts without delay from 0, whatever angle was shown before: at a
        // duration of 5 seconds, half a second gives 36 degrees.
        QVERIFY(qAbs(root->RotationAngle.Z() - float(360 * 0.5 / gridSpin->Duration())) < 1e-3f);
    }

    void drawsComeInTheirOrder() {
        // Replaying the generator by hand in the documented order predicts the grid.
        Random::Seed(77);
        stage->CreateStage3D(form->Viewport3D1, 52);
        Random::Seed(77);
        // The column is drawn before the row. With b = 1 and c = 2 the odd character is in cell 2
        // * 4 + 1 = 9.
        const int b = Random::Int(4);
        const int c = Random::Int(4);
        TDummy* root = stage->Dum();
        QCOMPARE(Character(root, c * 4 + b)->Tag(), 1);
        // Each cell uses five draws: angle, factor and delay for Z, then angle and factor for X.
        // Adding, dropping or swapping one in the builder shifts every later value and fails this
        // test.
        for (int i = 0; i < 16; ++i) {
            const int zAngle = Random::Int(360);
            const double zFactor = Random::Real();
            const double zDelay = Random::Real();
            Random::Int(360);  // the X angle, shown only until the first tick
            const double xFactor = Random::Real();
            const std::vector<TFloatAnimation*> spins = Spins(Cell(root, i));
            QCOMPARE(spins[0]->StartValue(), float(-zAngle));
            QCOMPARE(spins[0]->Duration(), 6.0 * (1 + zFactor));
            QCOMPARE(spins[0]->Delay(), zDelay);
            QCOMPARE(spins[1]->Duration(), 6.0 * (1 + xFactor));
        }
    }

    void aniStopFreezesAndAtariMarksTheFind() {
        stage->CreateStage3D(form->Viewport3D1, 52);
        // 40 ticks make 1.2 seconds, longer than the longest Z delay, so every spin is in motion
        // when it is stopped.
        for (int k = 0; k < 40; ++k) Advance(0.03);
        TDummy* root = stage->Dum();
        std::vector<QQuaternion> before;
        for (int i = 0; i < 16; ++i) before.push_back(Character(root, i)->RotationAngle.Orientation());
        stage->AniStop();
        QCOMPARE(TAnimationClock::Instance().RunningCount(), 0);
        // Another 0.3 seconds, enough to turn even the slowest running spin by about 9 degrees.
        for (int k = 0; k < 10; ++k) Advance(0.03);
        for (int i = 0; i < 16; ++i) QCOMPARE(Character(root, i)->RotationAngle.Orientation(), before[std::size_t(i)]);
        stage->Atari();
        int red = 0;
        for (int i = 0; i < 16; ++i) {
            TText3D* text = Character(root, i);
            red += text->MaterialSource() == form->LightMS2;
            QCOMPARE(text->MaterialSource() == form->LightMS2, text->Tag() == 1);
        }
        QCOMPARE(red, 1);
    }

    void zSpinStillWaitingStaysAtItsStartAngle() {
        stage->CreateStage3D(form->Viewport3D1, 13);
        Advance(0.05);
        stage->AniStop();
        TDummy* root = stage->Dum();
        int waiting = 0;
        for (int i = 0; i < 9; ++i) {
            TFloatAnimation* spin = Spins(Cell(root, i))[0];
            // A spin whose delay is over may already have moved, so only those still waiting are
            // checked.
            if (spin->Delay() <= 0.05) continue;
            ++waiting;
            QCOMPARE(Character(root, i)->RotationAngle.Z(), TRotationAngle::Reduce(spin->StartValue()));
        }
        // Without this the test would pass with nothing checked if every delay had been very
        // short.
        QVERIFY(waiting > 0);
    }

    void nothingWithoutAGrid() {
        // Both calls must do nothing when no grid has been built yet.
        stage->AniStop();
        stage->Atari();
        QCOMPARE(stage->Dum(), nullptr);
        // A grid given up: freed through Dum, which is cleared; the odd character is gone.
        stage->CreateStage3D(form->Viewport3D1, 0);
        delete stage->Dum();
        stage->SetDum(nullptr);
        stage->AniStop();
        stage->Atari();
        // Only the camera and the light remain.
        QCOMPARE(form->Viewport3D1->ChildrenCount(), 2);
        QVERIFY(stage->CharactersInReadingOrder().empty());
        QCOMPARE(stage->DumColumns(), 0);
    }
};

MOJI_TEST_MAIN(TestStageBuilder)
#include "tst_stagebuilder.moc"
