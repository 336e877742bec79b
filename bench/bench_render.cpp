// What drawing the scene costs at 1920 x 1080 in the viewport: CPU time of one frame
// (the whole process, so the software renderer's threads count too), the time to
// create a 100-character scene whose meshes are shared, and how many frames are drawn
// in 5 seconds while nothing moves (it must be none).
//
// Usage: bench_render [--frames N]    (N frames per case, 60 by default)

#include <QApplication>
#include <QEventLoop>
#include <QTest>
#include <cstring>
#include <functional>
#include <memory>

#include "bench/BenchFrames.h"
#include "framework/platform/Application.h"
#include "framework/scene/Camera.h"
#include "framework/scene/JapaneseFont.h"
#include "framework/scene/Light.h"
#include "framework/scene/LightMaterialSource.h"
#include "framework/scene/Text3D.h"
#include "framework/render/Viewport3D.h"
#include "tests/ViewportFixture.h"

namespace {

struct Scene {
    TViewport3D* viewport = nullptr;
    TLightMaterialSource* material = nullptr;
    TDummy* root = nullptr;
    std::vector<TText3D*> characters;
};

// A grid of `side` x `side` characters filling the square from -5 to 5, as the game lays
// them out, one of them a look-alike.
void BuildGrid(Scene& scene, int side) {
    scene.root = new TDummy(scene.viewport);
    scene.root->SetParent(scene.viewport);
    scene.characters.clear();
    const float cell = 10.3f / float(side) - 0.3f;
    for (int i = 0; i < side * side; ++i) {
        auto* dummy = new TDummy(scene.root);
        dummy->SetParent(scene.root);
        dummy->Position.SetX(-5 + cell / 2 + float(i % side) * (cell + 0.3f));
        dummy->Position.SetY(5 - cell / 2 - float(i / side) * (cell + 0.3f));
        auto* text = new TText3D(dummy);
        text->SetParent(dummy);
        text->SetText(i == 5 ? QStringLiteral("績") : QStringLiteral("積"));
        text->SetStretch(true);
        text->SetWidth(cell);
        text->SetHeight(cell);
        text->SetDepth(0.1f);
        text->SetMaterialSource(scene.material);
        text->SetMaterialBackSource(scene.material);
        text->SetMaterialShaftSource(scene.material);
        scene.characters.push_back(text);
    }
}

}  // namespace

int main(int argc, char* argv[]) {
    const int frames = Bench::CountOption(argc, argv, "--frames", 60);
    Application::PrepareGraphics();
    QApplication app(argc, argv);
    JapaneseFont::InstallFallback();

    auto viewport = MakeViewport(QSize(1920, 1080));
    Scene scene;
    scene.viewport = viewport.get();
    scene.material = new TLightMaterialSource(viewport.get());
    scene.material->SetAmbient(QColor(0xAA, 0xAA, 0xAA));
    scene.material->SetDiffuse(QColor(0xAA, 0xAA, 0xAA));
    viewport->show();
    if (!QTest::qWaitForWindowExposed(viewport.get())) return 1;

    std::printf("viewport %dx%d, %s\n", viewport->width(), viewport->height(),
                qPrintable(QApplication::platformName()));
    Bench::PrintHeader();
    auto frameCost = [&](const std::function<void(int)>& step) {
        return Bench::Summarize(Bench::FrameCpuSamples(viewport.get(), frames, step));
    };
    Bench::PrintRow("frame, empty viewport (CPU)", frameCost([](int) {}));

    BuildGrid(scene, 4);
    Bench::PrintRow("frame, 16 characters tumbling (CPU)", frameCost([&](int i) {
                        for (TText3D* text : scene.characters) {
                            text->RotationAngle.SetX(float(i) * 3.0f);
                            text->RotationAngle.SetZ(float(i) * 5.0f);
                        }
                    }));
    delete scene.root;

    BuildGrid(scene, 10);
    Bench::PrintRow("frame, 100 still characters (CPU)", frameCost([](int) {}));
    delete scene.root;

    std::vector<double> creation;
    for (int run = 0; run < 50; ++run) {
        const auto start = Bench::Clock::now();
        BuildGrid(scene, 10);
        creation.push_back(Bench::MillisecondsSince(start));
        delete scene.root;
    }
    Bench::PrintRow("create 100-character scene, shared meshes", Bench::Summarize(creation));

    BuildGrid(scene, 10);
    Bench::WaitForFrame(viewport.get());
    QTest::qWait(200);
    const long before = viewport->FramesDrawn();
    QTest::qWait(5000);
    std::printf("frames drawn in 5 s while nothing moves: %ld\n", viewport->FramesDrawn() - before);
    return 0;
}
