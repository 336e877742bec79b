// What the viewport draws, checked in its pixels on a real X server.
#include "TestMain.h"

#include "ViewportFixture.h"

#include "framework/scene/Camera.h"
#include "framework/scene/Light.h"
#include "framework/scene/LightMaterialSource.h"
#include "framework/render/SceneRenderer.h"
#include "framework/scene/Text3D.h"
#include "framework/render/Viewport3D.h"

#include <QPainter>
#include <QMouseEvent>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>
#include <QOpenGLFramebufferObject>
#include <QPainterPath>
#include <QRegularExpression>

#include <memory>

namespace {
constexpr int Side = 400;

bool Ink(QRgb pixel) { return std::max({qRed(pixel), qGreen(pixel), qBlue(pixel)}) > 24; }

// Share of pixels inked in both, among those inked in either.
double Overlap(const QImage& a, const QImage& b) {
    long both = 0, either = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const bool inA = Ink(a.pixel(x, y));
            const bool inB = Ink(b.pixel(x, y));
            both += inA && inB;
            either += inA || inB;
        }
    }
    return either == 0 ? 0 : double(both) / double(either);
}

QPointF InkCentre(const QImage& image) {
    double sx = 0, sy = 0;
    long n = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (!Ink(image.pixel(x, y))) continue;
            sx += x;
            sy += y;
            ++n;
        }
    }
    return n == 0 ? QPointF(-1, -1) : QPointF(sx / double(n), sy / double(n));
}

// Pixels whose colours differ by more than rounding.
long Differing(const QImage& a, const QImage& b) {
    long differing = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            differing += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
                             std::abs(qBlue(p) - qBlue(q)) > 6;
        }
    }
    return differing;
}

// A driver that refuses to make the context current while told to, as a lost or reset
// graphics device does, and that can give the context back as a browser gives a page's
// WebGL context back: with nothing left of what was made in it.
class TFailingRenderer : public TOffscreenRenderer {
public:
    bool failing = false;
    int tries = 0;  // while failing

    void GiveBack() {
        failing = false;
        ContextRestored();
    }

protected:
    bool MakeContextCurrent(QOpenGLContext& context, QOffscreenSurface& surface) override {
        if (!failing) return TOffscreenRenderer::MakeContextCurrent(context, surface);
        ++tries;
        return false;
    }
};

void SetColors(TLightMaterialSource* material, QColor color, QColor emissive = Qt::transparent) {
    material->SetAmbient(color);
    material->SetDiffuse(color);
    material->SetSpecular(color == Qt::black ? QColor(Qt::black) : QColor(0x60, 0x60, 0x60));
    material->SetEmissive(emissive);
}
}  // namespace

class TestRender : public QObject {
    Q_OBJECT

    std::unique_ptr<TViewport3D> viewport;
    TLightMaterialSource* grey = nullptr;
    TLightMaterialSource* red = nullptr;

    TText3D* AddText(const QString& text, QVector3D at, float size, float depth = 0.1f) {
        auto* character = new TText3D(viewport.get());
        character->SetParent(viewport.get());
        character->SetText(text);
        character->SetStretch(true);
        character->Position.SetPoint(at);
        character->SetWidth(size);
        character->SetHeight(size);
        character->SetDepth(depth);
        character->SetMaterialSource(grey);
        character->SetMaterialBackSource(grey);
        character->SetMaterialShaftSource(grey);
        return character;
    }

    // The viewport anew, drawn by a renderer whose driver fails when told to; null where
    // its window never showed.
    TFailingRenderer* ShowWithFailingRenderer() {
        auto owned = std::make_unique<TFailingRenderer>();
        TFailingRenderer* renderer = owned.get();
        viewport = MakeViewport(QSize(Side, Side), std::move(owned));
        viewport->show();
        if (!QTest::qWaitForWindowExposed(viewport.get())) return nullptr;
        grey = new TLightMaterialSource(viewport.get());
        SetColors(grey, QColor(0xAA, 0xAA, 0xAA));
        return renderer;
    }

    QImage Frame() { return viewport->grabFramebuffer().convertToFormat(QImage::Format_RGB32); }
    // What the widget shows now, without drawing anything new.
    QImage Shown() { return viewport->grab().toImage().convertToFormat(QImage::Format_RGB32); }

private slots:
    void init() {
        viewport = MakeViewport(QSize(Side, Side));
        grey = new TLightMaterialSource(viewport.get());
        SetColors(grey, QColor(0xAA, 0xAA, 0xAA));
        red = new TLightMaterialSource(viewport.get());
        SetColors(red, QColor(0xAA, 0, 0));
        viewport->show();
        QVERIFY(QTest::qWaitForWindowExposed(viewport.get()));
    }

    void cleanup() { viewport.reset(); }

    // Where desktop OpenGL falls short of 3.3 (held to 3.0 here through Mesa), the same
    // frames are drawn with OpenGL ES, and every test below holds for them too.
    void drawsWithTheOpenGLTheMachineOffers() {
        const bool desktopLimited = qEnvironmentVariable("MESA_GL_VERSION_OVERRIDE") == u"3.0";
#ifdef _WIN32
        QSKIP("Windows draws with desktop OpenGL only");
#endif
        QCOMPARE(QSurfaceFormat::defaultFormat().renderableType(),
                 desktopLimited ? QSurfaceFormat::OpenGLES : QSurfaceFormat::OpenGL);
        AddText(QStringLiteral("積"), {}, 4);
        QTRY_VERIFY(viewport->FramesDrawn() > 0);
        QVERIFY(InkCentre(Frame()).x() > 0);
    }

    // In a browser whose page gives the 3D view no canvas of its own, every context is the
    // page's one WebGL context, which Qt also draws the windows with: after a frame, the
    // state is left as Qt expects to find it.
    void aFrameLeavesTheSharedStateAsFound() {
        AddText(QStringLiteral("積"), {}, 4);
        TOffscreenRenderer renderer;
        QImage frame;
        const QRect whole(0, 0, 64, 64);
        QVERIFY(renderer.Render(frame, whole.size(), whole, whole, viewport.get(), viewport->Camera(), 1,
                                Qt::black));
        QVERIFY(InkCentre(frame).x() > 0);
        // The renderer's context stays current after its frame.
        QOpenGLContext* context = QOpenGLContext::currentContext();
        QVERIFY(context != nullptr);
        QOpenGLExtraFunctions* gl = context->extraFunctions();
        for (const GLenum capability : {GL_DEPTH_TEST, GL_CULL_FACE, GL_SCISSOR_TEST, GL_BLEND}) {
            QVERIFY2(!gl->glIsEnabled(capability), qPrintable(QString::number(capability, 16)));
        }
        const auto value = [gl](GLenum name) {
            GLint got = -1;
            gl->glGetIntegerv(name, &got);
            return got;
        };
        QCOMPARE(value(GL_CURRENT_PROGRAM), 0);
        QCOMPARE(value(GL_VERTEX_ARRAY_BINDING), 0);
        QCOMPARE(GLuint(value(GL_FRAMEBUFFER_BINDING)), context->defaultFramebufferObject());
    }

    // A browser draws the view straight onto the screen, the desktop into an image it
    // reads back: any part of a frame, a red character and its place included, comes
    // out the same either way.
    void screenLayoutShowsTheImageLayoutsFrame_data() {
        QTest::addColumn<QRect>("part");
        QTest::newRow("whole frame") << QRect(0, 0, 320, 240);
        QTest::newRow("part off the centre") << QRect(70, 20, 170, 150);
    }

    void screenLayoutShowsTheImageLayoutsFrame() {
        QFETCH(QRect, part);
        const QSize frameSize(320, 240);
        TText3D* text = AddText(QStringLiteral("積"), {0.5f, 0.3f, 0}, 3);
        text->SetMaterialSource(red);
        text->SetMaterialShaftSource(red);
        TOffscreenRenderer renderer;
        QImage image;
        QVERIFY(renderer.Render(image, frameSize, part, part, viewport.get(), viewport->Camera(), 4.0f / 3,
                                Qt::black));
        // The offscreen renderer's context is current after its frame: the same driver.
        QOpenGLContext* context = QOpenGLContext::currentContext();
        QVERIFY(context != nullptr);
        QImage screen;
        {
            TSceneRenderer scene;
            QVERIFY(scene.Initialize());
            QOpenGLFramebufferObject framebuffer(part.size(), QOpenGLFramebufferObject::CombinedDepthStencil);
            QVERIFY(framebuffer.bind());
            scene.Render(viewport.get(), viewport->Camera(), frameSize, part, 4.0f / 3, Qt::black,
                         TFrameLayout::Screen);
            // Read the right way up, as the screen shows it.
            screen = framebuffer.toImage().convertToFormat(QImage::Format_RGB32);
            framebuffer.release();
            scene.Release();
        }
        QCOMPARE(screen.size(), image.size());
        const QImage shown = image.convertToFormat(QImage::Format_RGB32);
        QVERIFY2(Overlap(screen, shown) > 0.98, qPrintable(QString::number(Overlap(screen, shown))));
        // Edges may round the other way when drawn upside down; faces may not.
        QVERIFY2(Differing(screen, shown) < part.width() * part.height() / 100,
                 qPrintable(QString::number(Differing(screen, shown))));
        long inked = 0, red = 0;
        for (int y = 0; y < screen.height(); ++y) {
            for (int x = 0; x < screen.width(); ++x) {
                const QRgb p = screen.pixel(x, y);
                if (!Ink(p)) continue;
                ++inked;
                red += qRed(p) > 2 * qBlue(p) && qRed(p) > 2 * qGreen(p);
            }
        }
        QVERIFY(inked > 1000);
        QVERIFY2(red > inked * 9 / 10, "red stays red, not blue");
    }

    void emptySceneIsBlack() {
        const QImage frame = Frame();
        QCOMPARE(frame.size(), QSize(Side, Side) * viewport->devicePixelRatio());
        QCOMPARE(InkCentre(frame), QPointF(-1, -1));
    }

    void drawsAtTheScaleFactorAsked() {
        // The high-DPI run (see CMakeLists.txt) would prove nothing if its scale factor
        // were lost on the way, as Wine loses QT_* variables not passed as WINEQT_*.
        const QString factor = qEnvironmentVariable("QT_SCALE_FACTOR");
        if (factor.isEmpty()) QSKIP("needs QT_SCALE_FACTOR");
        QVERIFY2(viewport->devicePixelRatio() >= factor.toDouble(),
                 qPrintable(QString::number(viewport->devicePixelRatio())));
    }

    void characterIsCentredUprightAndUnmirrored_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("積") << "積";
        QTest::newRow("ぱ") << "ぱ";
        QTest::newRow("ツ") << "ツ";
    }

    void characterIsCentredUprightAndUnmirrored() {
        QFETCH(QString, text);
        AddText(text, {}, 6);
        const QImage frame = Frame();
        // The same glyph drawn flat by QPainter into the box the front face projects to.
        const qreal ratio = viewport->devicePixelRatio();
        const QPointF topLeft = viewport->Project({-3, -3, -0.05f}) * ratio;
        const QPointF bottomRight = viewport->Project({3, 3, -0.05f}) * ratio;
        QPainterPath path;
        path.addText(0, 0, QApplication::font(), text);
        const QRectF ink = path.boundingRect();
        auto reference = [&](bool mirrorX, bool mirrorY) {
            QImage image(frame.size(), QImage::Format_RGB32);
            image.fill(Qt::black);
            QPainter painter(&image);
            QTransform t;
            t.translate(topLeft.x(), topLeft.y());
            t.scale((bottomRight.x() - topLeft.x()) / ink.width(),
                    (bottomRight.y() - topLeft.y()) / ink.height());
            t.translate(-ink.left(), -ink.top());
            if (mirrorX || mirrorY) {
                QTransform m;
                m.translate(ink.center().x(), ink.center().y());
                m.scale(mirrorX ? -1 : 1, mirrorY ? -1 : 1);
                m.translate(-ink.center().x(), -ink.center().y());
                t = m * t;
            }
            painter.setTransform(t);
            painter.fillPath(path, Qt::white);
            return image;
        };
        const double straight = Overlap(frame, reference(false, false));
        QVERIFY2(straight > 0.85, qPrintable(QString::number(straight)));
        QVERIFY(Overlap(frame, reference(true, false)) < straight - 0.15);
        QVERIFY(Overlap(frame, reference(false, true)) < straight - 0.15);
        const QPointF centre = InkCentre(frame);
        const QPointF expected = InkCentre(reference(false, false));
        QVERIFY((centre - expected).manhattanLength() < 4);
    }

    void sceneAxesOnScreen_data() {
        QTest::addColumn<QVector3D>("at");
        QTest::addColumn<int>("dx");  // -1 left of centre, 0 centred, +1 right
        QTest::addColumn<int>("dy");  // -1 above, +1 below
        QTest::newRow("+Y is below") << QVector3D(0, 3, 0) << 0 << 1;
        QTest::newRow("-Y is above") << QVector3D(0, -3, 0) << 0 << -1;
        QTest::newRow("+X is right") << QVector3D(3, 0, 0) << 1 << 0;
        QTest::newRow("-X is left") << QVector3D(-3, 0, 0) << -1 << 0;
    }

    void sceneAxesOnScreen() {
        QFETCH(QVector3D, at);
        QFETCH(int, dx);
        QFETCH(int, dy);
        AddText(QStringLiteral("回"), at, 2);
        const QPointF centre = InkCentre(Frame());
        const double middle = Side * viewport->devicePixelRatio() / 2.0;
        auto side = [&](double v) { return v > middle + 20 ? 1 : v < middle - 20 ? -1 : 0; };
        QCOMPARE(side(centre.x()), dx);
        QCOMPARE(side(centre.y()), dy);
    }

    void materialsColourTheCharacter_data() {
        QTest::addColumn<bool>("useRed");
        QTest::newRow("LightMS1 grey") << false;
        QTest::newRow("LightMS2 red") << true;
    }

    void materialsColourTheCharacter() {
        QFETCH(bool, useRed);
        TText3D* text = AddText(QStringLiteral("回"), {}, 6);
        if (useRed) {
            text->SetMaterialSource(red);
            text->SetMaterialBackSource(red);
            text->SetMaterialShaftSource(red);
            text->Repaint();
        }
        const QImage frame = Frame();
        double r = 0, g = 0, b = 0;
        long n = 0;
        for (int y = 0; y < frame.height(); ++y) {
            for (int x = 0; x < frame.width(); ++x) {
                const QRgb p = frame.pixel(x, y);
                if (!Ink(p)) continue;
                r += qRed(p), g += qGreen(p), b += qBlue(p), ++n;
            }
        }
        QVERIFY(n > 1000);
        r /= double(n), g /= double(n), b /= double(n);
        if (useRed) {
            QVERIFY2(r > 90 && g < 15 && b < 15, qPrintable(QStringLiteral("%1 %2 %3").arg(r).arg(g).arg(b)));
        } else {
            QVERIFY2(r > 90 && qAbs(r - g) < 3 && qAbs(r - b) < 3,
                     qPrintable(QStringLiteral("%1 %2 %3").arg(r).arg(g).arg(b)));
        }
    }

    void litFrontIsBrighterThanTheShadedSide() {
        // A deep character turned so that its right side, away from the light, shows.
        TText3D* text = AddText(QStringLiteral("回"), {}, 5, 3);
        text->RotationAngle.SetY(40);
        // First pass: mark front and side faces by emissive colours alone.
        auto* front = new TLightMaterialSource(viewport.get());
        SetColors(front, Qt::black, Qt::blue);
        auto* sides = new TLightMaterialSource(viewport.get());
        SetColors(sides, Qt::black, Qt::green);
        text->SetMaterialSource(front);
        text->SetMaterialShaftSource(sides);
        const QImage marks = Frame();
        text->SetMaterialSource(grey);
        text->SetMaterialShaftSource(grey);
        const QImage lit = Frame();
        double frontSum = 0, sideSum = 0;
        long frontCount = 0, sideCount = 0;
        for (int y = 0; y < lit.height(); ++y) {
            for (int x = 0; x < lit.width(); ++x) {
                const QRgb mark = marks.pixel(x, y);
                const int value = qGray(lit.pixel(x, y));
                if (qBlue(mark) > 200) frontSum += value, ++frontCount;
                if (qGreen(mark) > 200) sideSum += value, ++sideCount;
            }
        }
        QVERIFY(frontCount > 500);
        QVERIFY(sideCount > 500);
        QVERIFY2(frontSum / double(frontCount) > 1.5 * sideSum / double(sideCount),
                 qPrintable(QStringLiteral("%1 vs %2").arg(frontSum / double(frontCount))
                                .arg(sideSum / double(sideCount))));
    }

    // Front, sides and back each show in their own material, whichever way the character
    // turns, and a face turned away from the camera shows nowhere.
    void eachFaceShowsItsOwnMaterial_data() {
        QTest::addColumn<float>("turn");  // degrees about Y
        QTest::addColumn<bool>("front");
        QTest::addColumn<bool>("back");
        QTest::addColumn<bool>("sides");  // checked only where a turn shows them wide
        QTest::newRow("facing the camera") << 0.0f << true << false << false;
        QTest::newRow("turned a little") << 40.0f << true << false << true;
        QTest::newRow("turned round") << 180.0f << false << true << false;
        QTest::newRow("turned most of the way") << 140.0f << false << true << true;
        QTest::newRow("turned the other way") << -140.0f << false << true << true;
    }

    void eachFaceShowsItsOwnMaterial() {
        QFETCH(float, turn);
        QFETCH(bool, front);
        QFETCH(bool, back);
        QFETCH(bool, sides);
        TText3D* text = AddText(QStringLiteral("回"), {}, 5, 2);
        text->RotationAngle.SetY(turn);
        auto mark = [this](QColor color) {
            auto* material = new TLightMaterialSource(viewport.get());
            SetColors(material, Qt::black, color);
            return material;
        };
        text->SetMaterialSource(mark(Qt::blue));
        text->SetMaterialShaftSource(mark(Qt::green));
        text->SetMaterialBackSource(mark(Qt::red));
        const QImage frame = Frame();
        long blue = 0, green = 0, red = 0;
        for (int y = 0; y < frame.height(); ++y) {
            for (int x = 0; x < frame.width(); ++x) {
                const QRgb p = frame.pixel(x, y);
                blue += qBlue(p) > 200 && qRed(p) < 50 && qGreen(p) < 50;
                green += qGreen(p) > 200 && qRed(p) < 50 && qBlue(p) < 50;
                red += qRed(p) > 200 && qGreen(p) < 50 && qBlue(p) < 50;
            }
        }
        const QString counts = QStringLiteral("front %1, sides %2, back %3").arg(blue).arg(green).arg(red);
        QVERIFY2(front ? blue > 1000 : blue == 0, qPrintable(counts));
        QVERIFY2(back ? red > 1000 : red == 0, qPrintable(counts));
        if (sides) QVERIFY2(green > 500, qPrintable(counts));
    }

    void drawsOnlyWhenSomethingChanged() {
        TText3D* text = AddText(QStringLiteral("積"), {}, 4);
        // The character's own frame, not the empty view's before it, which a software
        // renderer on a busy machine may draw well over the wait below earlier.
        QTRY_VERIFY(viewport->UploadedMeshCount() > 0);
        QTest::qWait(100);
        const long settled = viewport->FramesDrawn();
        QTest::qWait(400);
        QCOMPARE(viewport->FramesDrawn(), settled);
        text->RotationAngle.SetZ(30);
        QTRY_VERIFY(viewport->FramesDrawn() > settled);
    }

    // A change redraws and repaints only where objects were and are. What the widget
    // then shows must be exactly what a whole new frame would be, whatever moved
    // where, grew, left or changed colour.
    void changesShowAsAWholeFrameWould_data() {
        QTest::addColumn<QString>("change");
        QTest::newRow("turned") << "turned";
        QTest::newRow("moved out of its old place") << "moved";
        QTest::newRow("tumbled towards the camera") << "tumbled";
        QTest::newRow("removed") << "removed";
        QTest::newRow("joined by another") << "added";
        QTest::newRow("recoloured") << "recoloured";
        QTest::newRow("background changed") << "background";
    }

    void changesShowAsAWholeFrameWould() {
        QFETCH(QString, change);
        QTRY_VERIFY(viewport->FramesDrawn() > 0);  // the empty view
        const long empty = viewport->FramesDrawn();
        TText3D* text = AddText(QStringLiteral("積"), {-2, -1, 0}, 3, 1);
        QTRY_VERIFY(viewport->FramesDrawn() > empty);
        for (int step = 1; step <= 3; ++step) {
            const long drawn = viewport->FramesDrawn();
            if (change == u"turned") text->RotationAngle.SetZ(float(25 * step));
            if (change == u"moved") text->Position.SetPoint({-2.0f + 2.5f * float(step), 1, 0});
            if (change == u"tumbled") text->RotationAngle.SetX(float(30 * step));
            if (change == u"removed" && step == 1) delete text;
            if (change == u"added") AddText(QStringLiteral("績"), {float(step) - 1, 2, -float(step)}, 2, 1);
            if (change == u"recoloured") {
                text->SetMaterialSource(step % 2 != 0 ? red : grey);
                text->Repaint();
            }
            if (change == u"background") viewport->SetColor(step % 2 != 0 ? QColor(0, 0, 90) : Qt::black);
            if (change == u"removed" && step > 1) break;
            QTRY_VERIFY(viewport->FramesDrawn() > drawn);
            QCoreApplication::processEvents();
        }
        const QImage shown = Shown();
        const QImage whole = Frame();
        QCOMPARE(shown.size(), whole.size());
        const long differing = Differing(shown, whole);
        QVERIFY2(differing == 0, qPrintable(QStringLiteral("%1 pixels differ").arg(differing)));
    }

    // While OpenGL fails, no frame is counted or announced and the view shows its
    // background; the failure is logged once; each change tries again, and once the
    // driver works the whole picture comes back. The meshes uploaded before are let go
    // with the context, without a word from Qt about freeing them.
    void aFailedRenderIsNoFrame() {
        TFailingRenderer* renderer = ShowWithFailingRenderer();
        QVERIFY(renderer != nullptr);
        int announced = 0;
        connect(viewport.get(), &TViewport3D::frameDrawn, this, [&] { ++announced; });
        TText3D* text = AddText(QStringLiteral("積"), {}, 4);
        QTRY_VERIFY(viewport->UploadedMeshCount() == 1 && announced > 0);
        QTest::qWait(100);  // its paint, announced too
        announced = 0;
        const long drawn = viewport->FramesDrawn();

        renderer->failing = true;
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(
            "^The 3D view cannot be drawn: its OpenGL context could not be made current"));
        QTest::failOnWarning(QRegularExpression("."));
        for (int change = 1; change <= 3; ++change) {
            const int tries = renderer->tries;
            text->RotationAngle.SetZ(float(20 * change));
            QTRY_VERIFY(renderer->tries > tries);
            QTest::qWait(50);
            QCOMPARE(viewport->FramesDrawn(), drawn);
            QCOMPARE(announced, 0);
            QCOMPARE(viewport->UploadedMeshCount(), 0);
            QCOMPARE(InkCentre(Shown()), QPointF(-1, -1));
        }
        // Repaints are no changes: they show the background without trying again.
        const int tries = renderer->tries;
        viewport->repaint();
        QCOMPARE(renderer->tries, tries);

        renderer->failing = false;
        text->RotationAngle.SetZ(0);
        QTRY_VERIFY(viewport->FramesDrawn() > drawn);
        QTRY_VERIFY(announced > 0);
        QCOMPARE(viewport->UploadedMeshCount(), 1);
        QCoreApplication::processEvents();
        const QImage shown = Shown();
        QVERIFY(InkCentre(shown) != QPointF(-1, -1));
        QCOMPARE(Differing(shown, Frame()), 0L);
    }

    // A context taken away and given back keeps nothing: the view draws its frame again
    // whole by itself, with its shaders and meshes made anew, whether the scene moved
    // while the context was gone (its frames failed) or stood still (nothing asked).
    void aContextGivenBackDrawsTheFrameAgain_data() {
        QTest::addColumn<bool>("movedMeanwhile");
        QTest::newRow("still") << false;
        QTest::newRow("moved while lost") << true;
    }

    void aContextGivenBackDrawsTheFrameAgain() {
        QFETCH(bool, movedMeanwhile);
        TFailingRenderer* renderer = ShowWithFailingRenderer();
        QVERIFY(renderer != nullptr);
        TText3D* text = AddText(QStringLiteral("積"), {}, 4);
        text->RotationAngle.SetZ(30);
        QTRY_VERIFY(viewport->UploadedMeshCount() == 1 && viewport->FramesDrawn() > 0 &&
                    !viewport->FramePending());
        QCoreApplication::processEvents();
        const QImage before = Shown();
        QVERIFY(InkCentre(before) != QPointF(-1, -1));

        renderer->failing = true;
        if (movedMeanwhile) {
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(
                "^The 3D view cannot be drawn: its OpenGL context could not be made current"));
            const int tries = renderer->tries;
            text->RotationAngle.SetZ(60);
            QTRY_VERIFY(renderer->tries > tries);
            text->RotationAngle.SetZ(30);
            QTRY_VERIFY(!viewport->FramePending());
        }
        const long drawn = viewport->FramesDrawn();
        QTest::failOnWarning(QRegularExpression("."));
        renderer->GiveBack();
        // Let go at once, without a call into the context given back.
        QCOMPARE(viewport->UploadedMeshCount(), 0);
        QTRY_VERIFY(viewport->FramesDrawn() > drawn);
        QCOMPARE(viewport->FramesDrawn(), drawn + 1);
        QCOMPARE(viewport->UploadedMeshCount(), 1);
        QCoreApplication::processEvents();
        const QImage shown = Shown();
        // The same picture, but for the odd edge pixel: a context made anew need not
        // rasterize to the last bit as the one before did (Mesa's renderer for Windows
        // rounded one pixel otherwise), where a frame not drawn again, or drawn without
        // what was made anew, differs over thousands.
        QVERIFY2(Differing(shown, before) < Side, qPrintable(QString::number(Differing(shown, before))));
        QCOMPARE(Differing(shown, Frame()), 0L);
    }

    // A framebuffer larger than the driver allows is a failure too, not a black frame.
    void aFramebufferTheDriverRefusesIsNoFrame() {
        TOffscreenRenderer renderer;
        QImage target;
        const QSize tooWide(100000, 4);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^The 3D view cannot be drawn: no framebuffer"));
        QVERIFY(!renderer.Render(target, tooWide, QRect(QPoint(), tooWide), QRect(QPoint(), tooWide),
                                 nullptr, nullptr, 1, Qt::darkBlue));
        QCOMPARE(target.pixel(99999, 3), QColor(Qt::darkBlue).rgb());
        QImage small;
        QVERIFY(renderer.Render(small, QSize(8, 8), QRect(0, 0, 8, 8), QRect(0, 0, 8, 8), nullptr, nullptr, 1,
                                Qt::darkGreen));
        QCOMPARE(small.pixel(4, 4), QColor(Qt::darkGreen).rgb());
    }

    void mouseInput_data() {
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::addColumn<QString>("pressOn");  // "a", "b" (two characters) or "empty"
        QTest::addColumn<QString>("releaseOn");
        QTest::addColumn<int>("clicksOnA");
        QTest::addColumn<int>("mouseUps");
        QTest::newRow("left on a character") << Qt::LeftButton << "a" << "a" << 1 << 0;
        QTest::newRow("right on a character") << Qt::RightButton << "a" << "a" << 0 << 0;
        QTest::newRow("middle on a character") << Qt::MiddleButton << "a" << "a" << 0 << 0;
        QTest::newRow("left on empty space") << Qt::LeftButton << "empty" << "empty" << 0 << 1;
        QTest::newRow("right on empty space") << Qt::RightButton << "empty" << "empty" << 0 << 1;
        QTest::newRow("left dragged to another") << Qt::LeftButton << "b" << "a" << 0 << 0;
        QTest::newRow("left dragged off") << Qt::LeftButton << "a" << "empty" << 0 << 1;
        QTest::newRow("left dragged on") << Qt::LeftButton << "empty" << "a" << 0 << 0;
    }

    void mouseInput() {
        QFETCH(Qt::MouseButton, button);
        QFETCH(QString, pressOn);
        QFETCH(QString, releaseOn);
        QFETCH(int, clicksOnA);
        QFETCH(int, mouseUps);
        TText3D* a = AddText(QStringLiteral("回"), {-3, 0, 0}, 3);
        TText3D* b = AddText(QStringLiteral("同"), {3, 0, 0}, 3);
        int clicks = 0;
        int ups = 0;
        a->OnClick = [&](TFmxObject* sender) { clicks += sender == a; };
        b->OnClick = [&](TFmxObject*) { clicks += 100; };
        viewport->OnMouseUp = [&](QObject* sender, Qt::MouseButton released, Qt::KeyboardModifiers,
                                  float, float) {
            QCOMPARE(sender, viewport.get());
            QCOMPARE(released, button);
            ++ups;
        };
        auto where = [&](const QString& name) {
            if (name == u"empty") return QPoint(Side / 2, Side / 2);
            return viewport->Project((name == u"a" ? a : b)->Position.Point()).toPoint();
        };
        QTest::mousePress(viewport.get(), button, {}, where(pressOn));
        QTest::mouseRelease(viewport.get(), button, {}, where(releaseOn));
        QCOMPARE(clicks, clicksOnA);
        QCOMPARE(ups, mouseUps);
    }

    void doubleClickClicksOnce() {
        TText3D* a = AddText(QStringLiteral("回"), {}, 3);
        int clicks = 0;
        a->OnClick = [&](TFmxObject*) { ++clicks; };
        // What a double click delivers: press, release, press, double click, release.
        const QPoint at(Side / 2, Side / 2);
        QTest::mousePress(viewport.get(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(viewport.get(), Qt::LeftButton, {}, at);
        QTest::mousePress(viewport.get(), Qt::LeftButton, {}, at);
        QMouseEvent doubleClick(QEvent::MouseButtonDblClick, at, viewport->mapToGlobal(at), Qt::LeftButton,
                                Qt::LeftButton, {});
        QApplication::sendEvent(viewport.get(), &doubleClick);
        QTest::mouseRelease(viewport.get(), Qt::LeftButton, {}, at);
        QCOMPARE(clicks, 1);
    }

    void pointerFindsWhatIsDrawnThere() {
        // Where a character's ink shows in the frame, in device pixels, the pointer in
        // logical pixels finds it: right at any device pixel ratio.
        TText3D* text = AddText(QStringLiteral("回"), {2, 1, 0}, 3);
        const QImage frame = Frame();
        const QPointF centre = InkCentre(frame) / viewport->devicePixelRatio();
        QCOMPARE(viewport->ObjectAt(centre), text);
        QCOMPARE(viewport->ObjectAt(QPointF(Side / 2.0, Side / 2.0)), nullptr);
    }

    void oneMeshPerDistinctText() {
        for (int i = 0; i < 100; ++i) {
            AddText(i == 37 ? QStringLiteral("績") : QStringLiteral("積"),
                    {float(i % 10) - 4.5f, float(i / 10) - 4.5f, 0}, 0.7f);
        }
        Frame();
        QCOMPARE(viewport->UploadedMeshCount(), 2);
    }
};

MOJI_TEST_MAIN(TestRender)
#include "tst_render.moc"
