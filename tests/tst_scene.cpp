// The scene tree: ownership apart from placement, and how rotation angles turn objects.
#include "TestMain.h"

#include "framework/core/AnimationClock.h"
#include "framework/scene/Control3D.h"
#include "framework/core/FloatAnimation.h"
#include "framework/scene/Text3D.h"

#include <memory>
#include <vector>

namespace {
// Stands in for a window: animations under it run on the clock.
class Root : public TFmxObject {
public:
    bool IsRooted() const override { return true; }
};

// axis is 0, 1 or 2 for X, Y or Z and indexes the table unchecked, so another value would read
// past its end.
QQuaternion Turn(int axis, float degrees) {
    static const QVector3D axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    return QQuaternion::fromAxisAndAngle(axes[axis], degrees);
}

// Two orientations agree when they move the same probe vectors to the same place.
bool SameTurn(const QQuaternion& a, const QQuaternion& b, float tolerance = 1e-3f) {
    // Where the three unit axes go settles a rotation completely. Comparing the quaternions
    // themselves would be too strict, since q and -q are the same turn. The tolerance is a
    // distance between unit vectors: 1e-3 is about 0.06 degrees.
    for (const QVector3D probe : {QVector3D(1, 0, 0), QVector3D(0, 1, 0), QVector3D(0, 0, 1)}) {
        if ((a.rotatedVector(probe) - b.rotatedVector(probe)).length() > tolerance) return false;
    }
    return true;
}

// One call makes one step on one axis, as an animation of a single angle does. An axis outside 0
// to 2 changes nothing.
void SetAngle(TControl3D& control, int axis, float degrees) {
    if (axis == 0) control.RotationAngle.SetX(degrees);
    if (axis == 1) control.RotationAngle.SetY(degrees);
    if (axis == 2) control.RotationAngle.SetZ(degrees);
}
}  // namespace

// There is no init or cleanup here: the tests build their own objects, but the clock and the count
// of live objects are shared by the whole process, so they are measured against a starting value
// or put back.
class TestScene : public QObject {
    Q_OBJECT

private slots:
    void destroyingTheRootFreesTheWholeGrid() {
        const long before = TFmxObject::LiveCount();
        double now = 0;
        // Time stands still until the test moves it, however slow the machine is.
        TAnimationClock::Instance().SetTimeSource([&now] { return now; });
        auto window = std::make_unique<Root>();
        auto* grid = new TDummy(window.get());
        grid->SetParent(window.get());
        std::vector<TWeak<TFmxObject>> all;
        for (int cell = 0; cell < 9; ++cell) {
            auto* dummy = new TDummy(grid);
            dummy->SetParent(grid);
            auto* text = new TText3D(dummy);
            text->SetParent(dummy);
            text->SetText(QStringLiteral("積"));
            // The spin is the cell's, but hangs under the character.
            auto* spin = new TFloatAnimation(dummy);
            spin->SetParent(text);
            spin->SetPropertyName(QStringLiteral("RotationAngle.Z"));
            spin->SetStopValue(360);
            spin->SetDuration(3);
            spin->SetLoop(true);
            spin->Start();
            QVERIFY(spin->Running());
            // Weak references can still be asked about their objects after the delete below, which
            // raw pointers could not.
            all.insert(all.end(), {dummy, text, spin});
        }
        QCOMPARE(TAnimationClock::Instance().RunningCount(), 9);
        // 2 for the window and the grid, 27 for nine cells of three objects: dummy, text and spin.
        QCOMPARE(TFmxObject::LiveCount(), before + 2 + 27);

        // Ownership runs from grid to dummy to text and spin, while each spin is also placed under
        // its text. It can thus be reached by two ways, and must be freed exactly once whichever
        // of them goes first.
        delete grid;
        for (const auto& object : all) QVERIFY(!object);
        // The window keeps placed children and owned components in separate lists, and the grid
        // was in both.
        QCOMPARE(window->ChildrenCount(), 0);
        QCOMPARE(window->ComponentCount(), 0);
        QCOMPARE(TAnimationClock::Instance().RunningCount(), 0);
        // The clock goes on safely with nothing to serve.
        now += 1;
        // A spin still registered would be stepped here, a second later, and write to a freed
        // character.
        TAnimationClock::Instance().Tick();
        QVERIFY(!TAnimationClock::Instance().TimerActive());
        window.reset();
        QCOMPARE(TFmxObject::LiveCount(), before);
        // The time source refers to the local variable now, and the clock outlives this function,
        // so the source is replaced before returning.
        TAnimationClock::Instance().SetTimeSource({});
    }

    void childOwnedElsewhereOutlivesItsParent() {
        Root window;
        // This dummy only owns: it is never given a parent, so what it owns has its place in the
        // tree solely through SetParent.
        auto* owner = new TDummy(&window);
        auto* parent = new TDummy(&window);
        auto* child = new TText3D(owner);
        auto* spin = new TFloatAnimation(owner);
        parent->SetParent(&window);
        child->SetParent(parent);
        spin->SetParent(child);
        spin->SetPropertyName(QStringLiteral("Position.X"));
        spin->SetStopValue(5);
        spin->SetDuration(1);
        spin->Start();
        // Parents lead from the spin through child and parent up to the window, which is rooted.
        QVERIFY(spin->Running());
        QCOMPARE(parent->ChildrenCount(), 1);
        QCOMPARE(parent->Children(0), child);

        delete child;  // the animation's parent goes, its owner stays
        QCOMPARE(parent->ChildrenCount(), 0);
        QCOMPARE(spin->Parent(), nullptr);
        QVERIFY(!spin->Running());
        // Of the two components, child has taken itself off its owner's list and spin remains.
        QCOMPARE(owner->ComponentCount(), 1);
        // The spin's target is gone, so this tick must not reach for its Position.X.
        TAnimationClock::Instance().Tick();

        auto* orphan = new TDummy(owner);
        orphan->SetParent(parent);
        // The other way round: the parent dies first, and the object placed under it must lose its
        // link, not its life.
        delete parent;
        QCOMPARE(orphan->Parent(), nullptr);
        // The spin and the orphan.
        QCOMPARE(owner->ComponentCount(), 2);
    }

    void reparentingMovesBetweenChildLists() {
        Root window;
        auto* a = new TDummy(&window);
        auto* b = new TDummy(&window);
        auto* item = new TDummy(&window);
        item->SetParent(a);
        item->SetParent(b);
        QCOMPARE(a->ChildrenCount(), 0);
        QCOMPARE(b->ChildrenCount(), 1);
        QCOMPARE(item->Parent(), b);
        // A null parent takes the item out of the tree only; the window still owns and frees it.
        item->SetParent(nullptr);
        QCOMPARE(b->ChildrenCount(), 0);
    }

    void floatPropertiesByName_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("found");
        for (const char* name : {"Position.X", "Position.Y", "Position.Z", "RotationAngle.X",
                                 "RotationAngle.Y", "RotationAngle.Z", "Width", "Height", "Depth"}) {
            QTest::newRow(name) << QString::fromLatin1(name) << true;
        }
        QTest::newRow("unknown") << "Opacity" << false;
        QTest::newRow("case matters") << "position.x" << false;
    }

    void floatPropertiesByName() {
        QFETCH(QString, name);
        QFETCH(bool, found);
        TDummy dummy(nullptr);
        const auto property = dummy.FindFloatProperty(name);
        QCOMPARE(property.has_value(), found);
        // An unknown name gives an empty optional, which must not be dereferenced below.
        if (!found) return;
        // 30.5 is exact in a float and below a full turn, so even an angle, which is stored
        // reduced, reads back unchanged.
        property->set(30.5f);
        QCOMPARE(property->get(), 30.5f);
    }

    void oneSpinningAxisIsThePlainRotation_data() {
        QTest::addColumn<int>("axis");
        QTest::addColumn<float>("start");
        QTest::newRow("Z from -37") << 2 << -37.0f;
        QTest::newRow("Z from 0") << 2 << 0.0f;
        QTest::newRow("Y from 200") << 1 << 200.0f;
        QTest::newRow("X from 15") << 0 << 15.0f;
    }

    void oneSpinningAxisIsThePlainRotation() {
        QFETCH(int, axis);
        QFETCH(float, start);
        TDummy dummy(nullptr);
        // Steps as an animation takes them, through a full turn and past it.
        for (float angle = start; angle < start + 400; angle += 7.3f) {
            SetAngle(dummy, axis, angle);
            QVERIFY2(SameTurn(dummy.RotationAngle.Orientation(), Turn(axis, angle)),
                     qPrintable(QString::number(angle)));
        }
    }

    void twoAxesComposeAboutTheCurrentAxes() {
        TDummy dummy(nullptr);
        QQuaternion expected;
        float x = 0, z = 0;
        for (int step = 1; step <= 30; ++step) {
            const float nextX = step * 11.0f;
            const float nextZ = step * 17.0f;
            // One clock tick of a tumbling character: the X step, then the Z step.
            dummy.RotationAngle.SetX(nextX);
            // Multiplying on the right turns about the object's own axes as they stand after the
            // earlier steps; on the left it would turn about the fixed axes of the scene.
            expected = expected * Turn(0, nextX - x);
            dummy.RotationAngle.SetZ(nextZ);
            expected = expected * Turn(2, nextZ - z);
            x = nextX;
            z = nextZ;
        }
        QVERIFY(SameTurn(dummy.RotationAngle.Orientation(), expected));
        // Two Euler angles would put it somewhere visibly different.
        const QQuaternion euler = Turn(2, z) * Turn(0, x);
        // The wide tolerance asks for a plain difference, not one that rounding over sixty steps
        // could make.
        QVERIFY(!SameTurn(dummy.RotationAngle.Orientation(), euler, 0.1f));
    }

    void anglesAreStoredReduced_data() {
        QTest::addColumn<float>("set");
        QTest::addColumn<float>("stored");
        QTest::newRow("negative") << -30.0f << 330.0f;
        QTest::newRow("full turn") << 360.0f << 0.0f;
        QTest::newRow("two turns") << 720.0f << 0.0f;
        QTest::newRow("past a turn") << 365.0f << 5.0f;
        QTest::newRow("minus a turn") << -360.0f << 0.0f;
        QTest::newRow("just under") << 359.5f << 359.5f;
        // Adding 360 to this in a float rounds to 360 itself, which is outside the range, so it
        // has to end as 0.
        QTest::newRow("tiny negative") << -1e-6f << 0.0f;
    }

    void anglesAreStoredReduced() {
        QFETCH(float, set);
        QFETCH(float, stored);
        TDummy dummy(nullptr);
        dummy.RotationAngle.SetZ(set);
        QCOMPARE(dummy.RotationAngle.Z(), stored);
        QVERIFY(dummy.RotationAngle.Z() >= 0 && dummy.RotationAngle.Z() < 360);
    }

    void allZeroReturnsToUnturned() {
        TDummy dummy(nullptr);
        dummy.RotationAngle.SetX(33);
        dummy.RotationAngle.SetZ(71);
        dummy.RotationAngle.SetY(12);
        dummy.RotationAngle.SetX(0);
        dummy.RotationAngle.SetY(0);
        // Z is still at 71 here, so two angles at zero are not enough to reset the orientation.
        QVERIFY(!SameTurn(dummy.RotationAngle.Orientation(), QQuaternion()));
        // 360 is stored as 0, which makes all three angles zero. Undoing the steps in this order
        // would not by itself lead back, as turns about different axes do not commute; hence the
        // tight tolerance for a true reset.
        dummy.RotationAngle.SetZ(360);
        QVERIFY(SameTurn(dummy.RotationAngle.Orientation(), QQuaternion(), 1e-6f));
    }

    void axesOfTheScene() {
        // +Z turns +X toward +Y (clockwise on screen, as +Y points down).
        TDummy dummy(nullptr);
        dummy.RotationAngle.SetZ(90);
        QVERIFY((dummy.LocalMatrix().map(QVector3D(1, 0, 0)) - QVector3D(0, 1, 0)).length() < 1e-5f);
        // With all angles at zero again, the X turn below starts from the unturned state.
        dummy.RotationAngle.SetZ(0);
        dummy.RotationAngle.SetX(90);  // +Y toward +Z
        QVERIFY((dummy.LocalMatrix().map(QVector3D(0, 1, 0)) - QVector3D(0, 0, 1)).length() < 1e-5f);
    }

    void aDummyCarriesItsChildren() {
        TDummy grid(nullptr);
        auto* cell = new TDummy(&grid);
        cell->SetParent(&grid);
        auto* text = new TText3D(cell);
        text->SetParent(cell);
        grid.Position.SetPoint({1, 2, 0});
        grid.RotationAngle.SetZ(90);
        cell->Position.SetX(3);  // after the grid's turn: (0, 3) from the grid's centre
        // The text sits at its cell's origin, so mapping the zero vector gives its place: (3, 0)
        // turned by 90 degrees is (0, 3), plus (1, 2) is (1, 5). Were the grid moved before
        // turning, it would be (-2, 4).
        const QVector3D at = text->AbsoluteMatrix().map(QVector3D());
        QVERIFY((at - QVector3D(1, 5, 0)).length() < 1e-5f);
    }
};

MOJI_TEST_MAIN(TestScene)
#include "tst_scene.moc"
