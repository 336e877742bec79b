// Picking: which character the pointer's ray meets first; the screen area the
// characters can cover, which bounds what a changed frame must draw again; and how far
// from the line of sight turning characters reach, which the view's framing must hold.
#include "TestMain.h"

#include "framework/scene/Camera.h"
#include "framework/scene/Picking.h"
#include "framework/core/FloatAnimation.h"
#include "framework/scene/ScreenBounds.h"
#include "framework/scene/SweptReach.h"
#include "framework/scene/Text3D.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {
// A ray straight along +Z from the camera's plane through (x, y).
TRay Straight(float x, float y) { return {{x, y, -16}, {0, 0, 1}}; }

// Where a scene point shows in a viewport of `size` logical pixels.
QPointF Projected(const TCamera& camera, const QSizeF& size, QVector3D point) {
    const float aspect = float(size.width() / size.height());
    const QVector3D ndc = (camera.ProjectionMatrix(aspect) * camera.ViewMatrix()).map(point);
    return {(ndc.x() + 1) / 2 * size.width(), (1 - ndc.y()) / 2 * size.height()};
}

TText3D* Character(TFmxObject* parent, QVector3D at, float size = 2, float depth = 0.1f) {
    auto* text = new TText3D(parent);
    text->SetParent(parent);
    text->SetText(QStringLiteral("同"));
    text->Position.SetPoint(at);
    text->SetWidth(size);
    text->SetHeight(size);
    text->SetDepth(depth);
    return text;
}
}  // namespace

class TestPicking : public QObject {
    Q_OBJECT

private slots:
    void turnedBox_data() {
        QTest::addColumn<float>("turnZ");
        QTest::addColumn<float>("turnX");
        QTest::addColumn<QPointF>("point");
        QTest::addColumn<bool>("hit");
        QTest::newRow("centre") << 0.f << 0.f << QPointF(0, 0) << true;
        QTest::newRow("inside a corner") << 0.f << 0.f << QPointF(0.95, 0.95) << true;
        QTest::newRow("just outside") << 0.f << 0.f << QPointF(1.05, 0) << false;
        // Turned 45 degrees about Z the box is a diamond: its corner reaches 1.41 on X,
        // while the old corner at (0.95, 0.95) is now outside.
        QTest::newRow("diamond tip") << 45.f << 0.f << QPointF(1.35, 0) << true;
        QTest::newRow("diamond misses old corner") << 45.f << 0.f << QPointF(0.95, 0.95) << false;
        // Turned 80 degrees about X the thin box shows only a narrow band in Y...
        QTest::newRow("edge-on band") << 0.f << 80.f << QPointF(0, 0.15) << true;
        QTest::newRow("edge-on outside band") << 0.f << 80.f << QPointF(0, 0.5) << false;
        // ...but a box turned edge-on is still hit: anywhere in its box, not on strokes.
        QTest::newRow("edge-on wide in X") << 0.f << 80.f << QPointF(0.9, 0) << true;
    }

    void turnedBox() {
        QFETCH(float, turnZ);
        QFETCH(float, turnX);
        QFETCH(QPointF, point);
        QFETCH(bool, hit);
        TDummy root(nullptr);
        TText3D* text = Character(&root, {});
        text->RotationAngle.SetZ(turnZ);
        text->RotationAngle.SetX(turnX);
        const TRay ray = Straight(float(point.x()), float(point.y()));
        QCOMPARE(Picking::PickNearest(&root, ray) == text, hit);
        QCOMPARE(Picking::HitDistance(*text, ray) >= 0, hit);
    }

    void nearestOfOverlappingBoxesWins_data() {
        QTest::addColumn<bool>("nearFirst");
        QTest::newRow("near one first in the tree") << true;
        QTest::newRow("near one last in the tree") << false;
    }

    void nearestOfOverlappingBoxesWins() {
        QFETCH(bool, nearFirst);
        TDummy root(nullptr);
        TText3D* nearBox = nullptr;
        TText3D* farBox = nullptr;
        if (nearFirst) nearBox = Character(&root, {0.5f, 0, -1});
        farBox = Character(&root, {0, 0, 0});
        if (!nearFirst) nearBox = Character(&root, {0.5f, 0, -1});
        QCOMPARE(Picking::PickNearest(&root, Straight(0.2f, 0)), nearBox);
        QCOMPARE(Picking::PickNearest(&root, Straight(-0.8f, 0)), farBox);
        QCOMPARE(Picking::PickNearest(&root, Straight(3, 0)), nullptr);
    }

    void dummiesAreNeverHit() {
        TDummy root(nullptr);
        auto* cell = new TDummy(&root);
        cell->SetParent(&root);
        cell->SetWidth(100);
        cell->SetHeight(100);
        cell->SetDepth(100);
        cell->Position.SetPoint({3, -2, 0});
        QCOMPARE(Picking::PickNearest(&root, Straight(0, 0)), nullptr);
        // The cell's placement carries its character.
        TText3D* text = Character(cell, {});
        QCOMPARE(Picking::PickNearest(&root, Straight(3, -2)), text);
        QCOMPARE(Picking::PickNearest(&root, Straight(0, 0)), nullptr);
        text->SetVisible(false);
        QCOMPARE(Picking::PickNearest(&root, Straight(3, -2)), nullptr);
    }

    void screenBounds_data() {
        QTest::addColumn<QVector3D>("at");
        QTest::addColumn<float>("turnX");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<QString>("expected");  // "box", "nothing" or "everything"
        QTest::newRow("facing the camera") << QVector3D(2, -1, 0) << 0.f << true << "box";
        QTest::newRow("tumbled") << QVector3D(-3, 2, 0) << 70.f << true << "box";
        QTest::newRow("partly off screen") << QVector3D(9, 0, 0) << 0.f << true << "box";
        QTest::newRow("hidden") << QVector3D(0, 0, 0) << 0.f << false << "nothing";
        QTest::newRow("reaching behind the camera") << QVector3D(0, 0, -16) << 0.f << true << "everything";
    }

    void screenBounds() {
        QFETCH(QVector3D, at);
        QFETCH(float, turnX);
        QFETCH(bool, visible);
        QFETCH(QString, expected);
        TCamera camera(nullptr);
        camera.Position.SetPoint({0, 0, -16});
        const QSize pixels(800, 600);
        const QMatrix4x4 toClip = camera.ProjectionMatrix(800.f / 600.f) * camera.ViewMatrix();
        TDummy root(nullptr);
        QCOMPARE(ScreenBounds::Of(&root, toClip, pixels), QRect());
        auto* cell = new TDummy(&root);
        cell->SetParent(&root);
        TText3D* text = Character(cell, at, 2, 1);
        text->RotationAngle.SetX(turnX);
        cell->SetVisible(visible);
        const QRect bounds = ScreenBounds::Of(&root, toClip, pixels);
        if (expected == u"nothing") QCOMPARE(bounds, QRect());
        if (expected == u"everything") QCOMPARE(bounds, QRect(QPoint(0, 0), pixels));
        if (expected != u"box") return;
        QVERIFY(QRect(QPoint(0, 0), pixels).contains(bounds));
        // Every corner of the turned box shows inside, wherever it is on screen...
        for (int corner = 0; corner < 8; ++corner) {
            const QVector3D local((corner & 1) ? 1 : -1, (corner & 2) ? 1 : -1, (corner & 4) ? 0.5f : -0.5f);
            const QPointF shown = Projected(camera, QSizeF(pixels), text->AbsoluteMatrix().map(local));
            if (!QRectF(QPointF(0, 0), QSizeF(pixels)).contains(shown)) continue;
            QVERIFY2(bounds.contains(shown.toPoint()),
                     qPrintable(QStringLiteral("corner %1 at %2, %3").arg(corner).arg(shown.x()).arg(shown.y())));
        }
        // ...and the bounds are no larger than the box needs.
        QVERIFY(bounds.width() < 200 && bounds.height() < 200);
    }

    // Wherever a character stands, however it then turns about its centre, it stays
    // within its reach; and the reach is no larger than the turning needs.
    void screenReach_data() {
        QTest::addColumn<QVector3D>("at");
        QTest::addColumn<QVector3D>("size");  // width, height, depth
        QTest::newRow("centre, flat") << QVector3D(0, 0, 0) << QVector3D(2, 2, 0.1f);
        QTest::newRow("off centre, deep") << QVector3D(-4, 3, 0) << QVector3D(2, 2, 1);
        QTest::newRow("tall, near the camera") << QVector3D(1, -1, -8) << QVector3D(1, 3, 0.5f);
        QTest::newRow("partly off screen") << QVector3D(9, 0, 0) << QVector3D(2, 2, 0.1f);
    }

    void screenReach() {
        QFETCH(QVector3D, at);
        QFETCH(QVector3D, size);
        TCamera camera(nullptr);
        camera.Position.SetPoint({0, 0, -16});
        const QSize pixels(800, 600);
        const QMatrix4x4 toClip = camera.ProjectionMatrix(800.f / 600.f) * camera.ViewMatrix();
        TDummy root(nullptr);
        QCOMPARE(ScreenBounds::Reach(&root, toClip, pixels), QRect());
        TText3D* text = Character(&root, at, 1, size.z());
        text->SetWidth(size.x());
        text->SetHeight(size.y());
        const QRect reach = ScreenBounds::Reach(&root, toClip, pixels);
        QRect covered;
        for (int x = 0; x < 360; x += 15) {
            for (int y = 0; y < 360; y += 15) {
                for (int z = 0; z < 360; z += 15) {
                    text->RotationAngle.SetX(float(x));
                    text->RotationAngle.SetY(float(y));
                    text->RotationAngle.SetZ(float(z));
                    const QRect bounds = ScreenBounds::Of(&root, toClip, pixels);
                    if (!bounds.isEmpty() && !reach.contains(bounds)) {
                        QFAIL(qPrintable(QStringLiteral("turned %1, %2, %3: %4,%5 %6x%7 outside")
                                             .arg(x).arg(y).arg(z).arg(bounds.x()).arg(bounds.y())
                                             .arg(bounds.width()).arg(bounds.height())));
                    }
                    covered |= bounds;
                }
            }
        }
        // The sphere round the box is boxed in turn: a little more than the turns cover,
        // never a great deal (where the screen's edge cuts neither).
        if (!QRect(QPoint(1, 1), pixels - QSize(2, 2)).contains(reach)) return;
        QVERIFY2(reach.width() <= covered.width() * 1.25 + 4 &&
                     reach.height() <= covered.height() * 1.25 + 4,
                 qPrintable(QStringLiteral("%1x%2 for %3x%4").arg(reach.width()).arg(reach.height())
                                .arg(covered.width()).arg(covered.height())));
    }

    void rayThroughTheViewport_data() {
        QTest::addColumn<QPointF>("pixel");
        QTest::addColumn<QVector3D>("expected");
        // 800 x 600 logical pixels, camera at z = -16 with a 45 degree vertical view:
        // the plane z = 0 shows 2 * 16 * tan(22.5 deg) = 13.25 units from top to bottom.
        const float half = 16 * std::tan(qDegreesToRadians(22.5f));
        QTest::newRow("centre") << QPointF(400, 300) << QVector3D(0, 0, 0);
        QTest::newRow("bottom centre") << QPointF(400, 600) << QVector3D(0, half, 0);
        QTest::newRow("top right") << QPointF(800, 0) << QVector3D(half * 800 / 600, -half, 0);
    }

    void rayThroughTheViewport() {
        QFETCH(QPointF, pixel);
        QFETCH(QVector3D, expected);
        TCamera camera(nullptr);
        camera.Position.SetPoint({0, 0, -16});
        const TRay ray = Picking::RayThroughPoint(camera, QSizeF(800, 600), pixel);
        QVERIFY(qAbs(ray.direction.length() - 1) < 1e-5f);
        const float t = -ray.origin.z() / ray.direction.z();
        const QVector3D onPlane = ray.origin + t * ray.direction;
        QVERIFY2((onPlane - expected).length() < 1e-3f,
                 qPrintable(QStringLiteral("%1 %2").arg(onPlane.x()).arg(onPlane.y())));
    }

    void gridFitsAnyViewport_data() {
        QTest::addColumn<QSizeF>("size");
        QTest::addColumn<bool>("portrait");
        QTest::newRow("landscape 800 x 600") << QSizeF(800, 600) << false;
        QTest::newRow("landscape 1751 x 1080") << QSizeF(1751, 1080) << false;
        QTest::newRow("square 700 x 700") << QSizeF(700, 700) << false;
        QTest::newRow("portrait 600 x 800") << QSizeF(600, 800) << true;
        QTest::newRow("portrait 1080 x 1920") << QSizeF(1080, 1920) << true;
        QTest::newRow("portrait 911 x 1920") << QSizeF(911, 1920) << true;
    }

    void gridFitsAnyViewport() {
        QFETCH(QSizeF, size);
        QFETCH(bool, portrait);
        TCamera camera(nullptr);
        camera.Position.SetPoint({0, 0, -16});
        const float aspect = float(size.width() / size.height());
        QCOMPARE(camera.FieldOfView(), 45.0f);
        QCOMPARE(camera.VerticalFieldOfView(aspect) > 45.0f, portrait);

        // 45 degrees span the height of a landscape view and the width of a portrait one:
        // at z = 0 that is 16 * tan(22.5 deg) either side of the centre.
        const float reach = 16 * std::tan(qDegreesToRadians(22.5f));
        const QPointF edge =
            Projected(camera, size, portrait ? QVector3D(reach, 0, 0) : QVector3D(0, -reach, 0));
        QVERIFY2(qAbs(portrait ? edge.x() - size.width() : edge.y()) < 1e-2,
                 qPrintable(QStringLiteral("%1 %2").arg(edge.x()).arg(edge.y())));

        // The four corner characters of a 10 x 10 grid, which spans -5 to 5: each shows
        // whole inside the view, and the pointer on its centre picks it.
        TDummy root(nullptr);
        const float cell = 10.3f / 10 - 0.3f;
        const float centre = 5 - cell / 2;
        for (const QPointF corner : {QPointF(-1, -1), QPointF(1, -1), QPointF(-1, 1), QPointF(1, 1)}) {
            const QVector3D at(float(corner.x()) * centre, float(corner.y()) * centre, 0);
            TText3D* text = Character(&root, at, cell);
            const QPointF outer = Projected(camera, size, at * (5 / centre));
            QVERIFY2(QRectF(QPointF(0, 0), size).contains(outer),
                     qPrintable(QStringLiteral("%1 %2").arg(outer.x()).arg(outer.y())));
            const QPointF pointer = Projected(camera, size, at);
            const TRay ray = Picking::RayThroughPoint(camera, size, pointer);
            QCOMPARE(Picking::PickNearest(&root, ray), text);
        }
    }

    void sweptReach_data() {
        QTest::addColumn<QString>("turns");
        QTest::addColumn<bool>("parentTurns");
        QTest::addColumn<QVector3D>("at");
        QTest::addColumn<QVector3D>("size");
        QTest::newRow("still, off centre") << "" << false << QVector3D(3, 2, 0) << QVector3D(2, 1.5f, 0.1f);
        QTest::newRow("spinning in a 3 x 3 corner") << "Z" << false << QVector3D(3.43f, -3.43f, 0)
                                                    << QVector3D(3.13f, 3.13f, 0.1f);
        QTest::newRow("spinning on the line of sight") << "Z" << false << QVector3D(0, 0, 0)
                                                       << QVector3D(3.13f, 3.13f, 0.1f);
        QTest::newRow("tumbling in a 4 x 4 corner") << "ZX" << false << QVector3D(3.86f, 3.86f, 0)
                                                    << QVector3D(2.275f, 2.275f, 0.1f);
        QTest::newRow("tumbling, near the camera") << "ZX" << false << QVector3D(1, -1, -8) << QVector3D(1, 3, 0.5f);
        QTest::newRow("still, under a spinning parent") << "" << true << QVector3D(3, 0, 0) << QVector3D(2, 2, 0.1f);
    }

    // The reach holds every way the animations can turn the character, and is not much
    // more: a spin about the depth axis sweeps a disc, exactly; anything else a sphere,
    // whose perspective silhouette the turns come within a few per cent of.
    void sweptReach() {
        QFETCH(QString, turns);
        QFETCH(bool, parentTurns);
        QFETCH(QVector3D, at);
        QFETCH(QVector3D, size);
        TCamera camera(nullptr);
        camera.Position.SetPoint({0, 0, -16});
        TDummy root(nullptr);
        QVERIFY(SweptReach(&root, camera).empty);
        auto* parent = new TDummy(&root);
        parent->SetParent(&root);
        parent->Position.SetPoint({1, 1, 0});
        TText3D* text = Character(parent, at, 1, size.z());
        text->SetWidth(size.x());
        text->SetHeight(size.y());
        auto spin = [](TControl3D* turned, QChar axis) {
            auto* animation = new TFloatAnimation(turned);
            animation->SetParent(turned);
            animation->SetPropertyName(QStringLiteral("RotationAngle.") + axis);
        };
        for (const QChar axis : turns) spin(text, axis);
        if (parentTurns) spin(parent, u'Z');
        const TSweptReach reach = SweptReach(&root, camera);
        QVERIFY(!reach.empty);

        // The farthest the box's corners come from the line of sight, as the text turns.
        const QMatrix4x4 toCamera = camera.AbsoluteMatrix().inverted();
        float across = 0, down = 0;
        auto measure = [&] {
            const QMatrix4x4 matrix = toCamera * text->AbsoluteMatrix();
            for (int corner = 0; corner < 8; ++corner) {
                const QVector3D p = matrix.map(QVector3D((corner & 1 ? 0.5f : -0.5f) * size.x(),
                                                         (corner & 2 ? 0.5f : -0.5f) * size.y(),
                                                         (corner & 4 ? 0.5f : -0.5f) * size.z()));
                across = std::max(across, std::abs(p.x()) / p.z());
                down = std::max(down, std::abs(p.y()) / p.z());
            }
        };
        if (turns.isEmpty() && !parentTurns) {
            measure();
        } else if (parentTurns) {
            for (int z = 0; z < 360; ++z) parent->RotationAngle.SetZ(float(z)), measure();
        } else if (turns == u"Z") {
            for (int z = 0; z < 360; ++z) text->RotationAngle.SetZ(float(z)), measure();
        } else {
            for (int x = 0; x < 360; x += 10) {
                for (int y = 0; y < 360; y += 10) {
                    for (int z = 0; z < 360; z += 10) {
                        text->RotationAngle.SetX(float(x));
                        text->RotationAngle.SetY(float(y));
                        text->RotationAngle.SetZ(float(z));
                        measure();
                    }
                }
            }
        }
        const float slack = turns.contains(u'X') ? 1.04f : 1.001f;
        QVERIFY2(across <= reach.across * 1.0001f && reach.across <= across * slack,
                 qPrintable(QStringLiteral("across %1 for %2 turned").arg(reach.across).arg(across)));
        QVERIFY2(down <= reach.down * 1.0001f && reach.down <= down * slack,
                 qPrintable(QStringLiteral("down %1 for %2 turned").arg(reach.down).arg(down)));
    }
};

MOJI_TEST_MAIN(TestPicking)
#include "tst_picking.moc"
