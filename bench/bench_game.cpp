// The game's own costs, each set against a floor measured in the same run, so that the
// ratios hold on a slow or busy machine:
//
//   CreateStage3D of a 10 x 10 stage, warm                / 100 empty dummies     <= 3.0
//
// and the absolute counts: frames drawn in 5 s while nothing moves (idle, solved) = 0,
// and the process's CPU while idle < 1 % of a core. What a frame costs in the game's
// window, against the cheapest window Qt draws 3D in, is bench_window's.
//
// Usage: bench_game

#include <QApplication>
#include <QEventLoop>
#include <QTest>
#include <QTimer>
#include <cstring>
#include <memory>

#include "bench/BenchFrames.h"
#include "framework/platform/Application.h"
#include "framework/scene/Camera.h"
#include "framework/widgets/Controls.h"
#include "framework/scene/JapaneseFont.h"
#include "framework/scene/Light.h"
#include "framework/scene/Text3D.h"
#include "framework/render/Viewport3D.h"
#include "stage/QelStage.h"
#include "tests/ViewportFixture.h"
#include "ui/Form1.h"

namespace {
constexpr int Level4Stage = 52;
constexpr int TenByTenStage = 39;

int failures = 0;

void Ratio(const char* figure, double value, double floor, double target, const char* unit) {
    const double ratio = value / floor;
    const bool met = ratio <= target;
    failures += !met;
    std::printf("%-52s %10.3f %10.3f %8.2f %8.2f  %s  (%s)\n", figure, value, floor, ratio, target,
                met ? "met " : "MISS", unit);
}

void Count(const char* figure, double value, double limit, bool strictlyBelow) {
    const bool met = strictlyBelow ? value < limit : value <= limit;
    failures += !met;
    std::printf("%-52s %10.3f %10s %8s %8.2f  %s\n", figure, value, "", "", limit,
                met ? "met " : "MISS");
}

// Frames drawn and CPU used over `seconds` of doing nothing.
void Sleep(int milliseconds) {
    // A plain event loop, as the game's own: it sleeps until something happens.
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

std::pair<long, double> Quiet(TViewport3D* viewport, int seconds) {
    Sleep(300);
    const long frames = viewport->FramesDrawn();
    const double cpu = Bench::ProcessCpuMilliseconds();
    Sleep(seconds * 1000);
    return {viewport->FramesDrawn() - frames,
            (Bench::ProcessCpuMilliseconds() - cpu) / (seconds * 10.0)};
}
}  // namespace

int main(int argc, char* argv[]) {
    Application::PrepareGraphics();
    QApplication app(argc, argv);
    JapaneseFont::InstallFallback();

    // The game's window supplies the materials and the click handler; the grids are
    // drawn in a viewport of exactly 1920 x 1080 beside it.
    auto form = std::make_unique<TForm1>();
    Form1 = form.get();
    TQelStage* stage = form->Stage();
    auto viewport = MakeViewport(QSize(1920, 1080));
    viewport->show();
    if (!QTest::qWaitForWindowExposed(viewport.get())) return 1;

    std::printf("viewport %dx%d on %s\n\n", viewport->width(), viewport->height(),
                qPrintable(QApplication::platformName()));
    std::printf("%-52s %10s %10s %8s %8s\n", "figure", "value", "floor", "ratio", "target");

    // Cold: the first grid of the process, then its first frame, which also builds the
    // glyph meshes and uploads them. As in play, the window has been on screen for a
    // moment before the first Start.
    Bench::WaitForFrame(viewport.get());
    QTest::qWait(500);
    {
        const auto start = Bench::Clock::now();
        stage->CreateStage3D(viewport.get(), TenByTenStage);
        const double build = Bench::MillisecondsSince(start);
        const auto drawn = Bench::Clock::now();
        Bench::WaitForFrame(viewport.get());
        std::printf("%-52s %10.3f\n", "CreateStage3D 10 x 10 cold, ms", build);
        std::printf("%-52s %10.3f\n", "its first frame, meshes built and uploaded, ms", Bench::MillisecondsSince(drawn));
        delete stage->Dum();
        stage->SetDum(nullptr);
    }

    // Warm: the meshes exist, the allocator has seen it all before. Start from Idle
    // builds on an empty viewport; Start from Solved also frees the grid it replaces.
    std::vector<double> fromIdle, replacing, dummies;
    for (int run = 0; run < 200; ++run) {
        delete stage->Dum();
        stage->SetDum(nullptr);
        auto start = Bench::Clock::now();
        stage->CreateStage3D(viewport.get(), TenByTenStage);
        fromIdle.push_back(Bench::MillisecondsSince(start));
        start = Bench::Clock::now();
        stage->CreateStage3D(viewport.get(), TenByTenStage);
        replacing.push_back(Bench::MillisecondsSince(start));
        auto* root = new TDummy(viewport.get());
        root->SetParent(viewport.get());
        start = Bench::Clock::now();
        for (int i = 0; i < 100; ++i) new TDummy(root);
        dummies.push_back(Bench::MillisecondsSince(start));
        delete root;
    }
    const double dummyFloor = Bench::Summarize(dummies).median;
    Ratio("CreateStage3D 10 x 10 warm, from Idle / 100 dummies", Bench::Summarize(fromIdle).median,
          dummyFloor, 3.0, "ms");
    Ratio("CreateStage3D 10 x 10 warm, replacing / 100 dummies", Bench::Summarize(replacing).median,
          dummyFloor, 3.0, "ms");

    // Nothing moves: idle (no grid) and solved (a frozen grid on screen).
    delete stage->Dum();
    stage->SetDum(nullptr);
    const auto idle = Quiet(viewport.get(), 5);
    stage->CreateStage3D(viewport.get(), Level4Stage);
    Sleep(500);
    stage->AniStop();
    stage->Atari();
    const auto solved = Quiet(viewport.get(), 5);
    Count("frames drawn in 5 s, idle", double(idle.first), 0, false);
    Count("frames drawn in 5 s, solved", double(solved.first), 0, false);
    Count("process CPU % of a core, idle", idle.second, 1.0, true);
    Count("process CPU % of a core, solved", solved.second, 1.0, true);

    viewport.reset();
    form.reset();
    Form1 = nullptr;
    std::printf("\n%s\n", failures == 0 ? "every target met" : "some targets missed");
    return failures == 0 ? 0 : 3;
}
