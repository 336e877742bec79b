// Launch to first shown frame and peak memory, for the game and for a bare Qt window
// holding one QOpenGLWidget built the same way, which is the floor:
//
//   launch to first shown frame, game / bare window                <= 1.2
//   peak RSS after Start of a 10 x 10 stage, game / bare window     <= 1.3
//
// Run without arguments it is the driver: it starts itself in each role several times,
// alternating, and prints medians and ratios. The roles, each quitting as soon as its
// frame is on screen and printing its peak resident memory:
//
//   bench_startup --game | --bare | --game-10x10

#include "bench/BenchStats.h"
#include "framework/Application.h"
#include "framework/Controls.h"
#include "framework/Viewport3D.h"
#include "stage/QelStage.h"
#include "ui/Form1.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QOpenGLWidget>
#include <QProcess>

#include <sys/resource.h>

#include <cstdio>
#include <cstring>
#include <memory>

namespace {
constexpr int TenByTenStage = 39;

void QuitOnNextFrame(QOpenGLWidget* widget) {
    QObject::connect(widget, &QOpenGLWidget::frameSwapped, qApp, &QApplication::quit,
                     Qt::QueuedConnection);
}

long PeakResidentKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

int RunGame(bool startTenByTen) {
    // Exactly what the game's main does before its event loop.
    TForm1::DescribeApplication();
    if (!Application::CheckMachine(TForm1::DrawnTexts())) return 1;
    auto form = std::make_unique<TForm1>();
    Form1 = form.get();
    if (startTenByTen) {
        // First frame, then Start on a 10 x 10 stage, then its first frame.
        QObject::connect(form->Viewport3D1, &QOpenGLWidget::frameSwapped, form.get(), [&form] {
            if (form->Stage()->Dum() != nullptr) return;
            form->ScrollBar1->SetValue(TenByTenStage);
            form->B_Start->click();
            QuitOnNextFrame(form->Viewport3D1);
        }, Qt::SingleShotConnection);
    } else {
        QuitOnNextFrame(form->Viewport3D1);
    }
    form->showMaximized();
    QApplication::exec();
    form.reset();
    Form1 = nullptr;
    return 0;
}

int RunBare() {
    QWidget window;
    auto* layout = new QHBoxLayout(&window);
    auto* view = new QOpenGLWidget(&window);
    layout->addWidget(view);
    QuitOnNextFrame(view);
    window.showMaximized();
    return QApplication::exec();
}

struct Run {
    double milliseconds = 0;
    long peakKiB = 0;
};

Run Launch(const QString& role) {
    QProcess process;
    QElapsedTimer timer;
    timer.start();
    process.start(QCoreApplication::applicationFilePath(), {role});
    process.waitForFinished(60000);
    Run run;
    run.milliseconds = double(timer.nsecsElapsed()) / 1e6;
    const QByteArray out = process.readAllStandardOutput();
    const int at = out.indexOf("peak RSS ");
    if (at >= 0) run.peakKiB = out.mid(at + 9).split(' ').value(0).toLong();
    return run;
}

int Drive(int runs) {
    std::vector<double> game, bare;
    std::vector<double> gameMemory, bareMemory;
    for (int i = 0; i < runs; ++i) {
        game.push_back(Launch(QStringLiteral("--game")).milliseconds);
        const Run b = Launch(QStringLiteral("--bare"));
        bare.push_back(b.milliseconds);
        bareMemory.push_back(double(b.peakKiB));
        gameMemory.push_back(double(Launch(QStringLiteral("--game-10x10")).peakKiB));
    }
    const double gameMs = Bench::Summarize(game).median, bareMs = Bench::Summarize(bare).median;
    const double gameKiB = Bench::Summarize(gameMemory).median, bareKiB = Bench::Summarize(bareMemory).median;
    std::printf("%d runs each, medians\n\n", runs);
    std::printf("%-52s %10s %10s %8s %8s\n", "figure", "value", "floor", "ratio", "target");
    int missed = 0;
    auto row = [&missed](const char* figure, double value, double floor, double target) {
        const double ratio = value / floor;
        missed += ratio > target;
        std::printf("%-52s %10.1f %10.1f %8.2f %8.2f  %s\n", figure, value, floor, ratio, target,
                    ratio <= target ? "met " : "MISS");
    };
    row("launch to first shown frame, ms", gameMs, bareMs, 1.2);
    row("peak RSS after Start of 10 x 10, KiB", gameKiB, bareKiB, 1.3);
    return missed == 0 ? 0 : 3;
}
}  // namespace

int main(int argc, char* argv[]) {
    const char* role = argc > 1 ? argv[1] : "";
    if (std::strcmp(role, "") == 0 || std::strcmp(role, "--runs") == 0) {
        QCoreApplication app(argc, argv);
        return Drive(argc > 2 ? std::max(1, std::atoi(argv[2])) : 10);
    }
    Application::PrepareGraphics();
    QApplication app(argc, argv);
    int status = 2;
    if (std::strcmp(role, "--game") == 0) status = RunGame(false);
    if (std::strcmp(role, "--game-10x10") == 0) status = RunGame(true);
    if (std::strcmp(role, "--bare") == 0) status = RunBare();
    if (status == 2) std::fprintf(stderr, "usage: %s [--runs N] | --game | --game-10x10 | --bare\n", argv[0]);
    std::printf("peak RSS %ld KiB\n", PeakResidentKiB());
    return status;
}
