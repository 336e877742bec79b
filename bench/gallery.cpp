// Draws all 26 characters of the game in a grid, some of them turned, and saves the
// frame: a quick look at the renderer without playing. usage: gallery OUT.png
#include "framework/platform/Application.h"
#include "framework/scene/Camera.h"
#include "framework/scene/JapaneseFont.h"
#include "framework/scene/Light.h"
#include "framework/scene/LightMaterialSource.h"
#include "framework/scene/Text3D.h"
#include "framework/render/Viewport3D.h"
#include "stage/QelStage.h"
#include "tests/ViewportFixture.h"

#include <QApplication>
#include <QTest>

#include <cstdio>

// Builds a 3D scene in one viewport, shows it, and writes its framebuffer to the path given as the
// first argument. Application, fallback font, viewport and materials are set up in that order
// before the loop that places the glyphs. The exit code is 2 without a path, 1 if the window is
// not exposed or the image is not saved, and 0 otherwise.
int main(int argc, char* argv[]) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUT.png\n", argv[0]);
        return 2;
    }
    Application::PrepareGraphics();
    QApplication app(argc, argv);
    JapaneseFont::InstallFallback();

    // Declared after app, so it is destroyed first: a widget must not outlive the QApplication.
    const std::unique_ptr<TViewport3D> owner = MakeViewport(QSize(1200, 900));
    TViewport3D& viewport = *owner;
    auto* grey = new TLightMaterialSource(&viewport);
    grey->SetAmbient(QColor(0xAA, 0xAA, 0xAA));
    grey->SetDiffuse(QColor(0xAA, 0xAA, 0xAA));
    auto* red = new TLightMaterialSource(&viewport);
    red->SetAmbient(QColor(0xAA, 0, 0));
    red->SetDiffuse(QColor(0xAA, 0, 0));

    // Six columns, five rows: the 13 common characters, then the 13 odd ones.
    for (int i = 0; i < 2 * TQelStage::PairCount; ++i) {
        const int pair = i % TQelStage::PairCount;
        const bool odd = i >= TQelStage::PairCount;
        auto* text = new TText3D(&viewport);
        text->SetParent(&viewport);
        text->SetText(QString(QChar(odd ? TQelStage::MojiTable2[pair] : TQelStage::MojiTable1[pair])));
        text->SetStretch(true);
        text->SetWidth(1.6f);
        text->SetHeight(1.6f);
        text->SetDepth(i % 4 == 3 ? 0.6f : 0.1f);
        // Cells are 2.2 apart for glyphs 1.6 wide, centred on x = 0; i = 19 gives column 1, row 3,
        // so (-3.3, 2.2).
        text->Position.SetPoint({-5.5f + 2.2f * float(i % 6), -4.4f + 2.2f * float(i / 6), 0});
        if (i % 4 == 1) text->RotationAngle.SetZ(20);
        if (i % 4 == 3) {
            text->RotationAngle.SetY(35);
            text->RotationAngle.SetX(25);
        }
        // True only for i = 19, which is also one of the deep, turned glyphs, since 19 % 4 is 3.
        TLightMaterialSource* material = odd && pair == 6 ? red : grey;
        text->SetMaterialSource(material);
        text->SetMaterialBackSource(material);
        text->SetMaterialShaftSource(material);
    }
    viewport.show();
    if (!QTest::qWaitForWindowExposed(&viewport)) return 1;
    // save() picks the image format from the path's suffix and returns false for one it cannot
    // write.
    return viewport.grabFramebuffer().save(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}
