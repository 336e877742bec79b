// The game's window against bare Qt windows of its shape, each in a fresh process,
// alternating, so that every ratio is taken on the same machine in the same minute.
//
// Start-up and memory: the floor is the cheapest way Qt shows a 3D view in such a
// window (a QOpenGLWindow in a window container, cleared: bench/BareWindows.h); a
// QOpenGLWidget window is shown for reference.
//
//   launch to first frame                                         <= 1.1
//   peak RSS after Start of a 10 x 10 stage                       <= 1.4
//
// Motion: the floor is the same window drawing the same moving grid straight to the
// screen, whole, on every 30 ms tick (bench/SceneFloor.h); the empty window, cleared on
// every tick, is shown for reference: where OpenGL is drawn in software, drawing the
// grid costs several times what showing an empty frame does.
//
//   CPU while Stage14 spins / Stage53 tumbles, per second and per frame   <= 1.5
//   frames per second while they move                                     >= 0.9
//
// no frame later than two ticks of the animation clock after the one before, and the
// game draws no frame in 5 s while nothing moves. Also shown, without a target: the time
// from Start to the first frame of a 10 x 10 grid, where each window's launch goes (the
// end of each start-up step, from main()), and on Windows what the probe of the system's
// OpenGL took on its own thread and what of it start-up waited for.
//
// Run without arguments it is the driver:  bench_window [--runs N] [--seconds S]
// The roles it starts itself in, each printing what it measured on one line:
//
//   bench_window --launch   game | floor | widget        quits on its first frame
//   bench_window --memory   game | floor | widget        game: after Start of 10 x 10
//   bench_window --motion   game:STAGE | scene:STAGE | floor
//                                                        CPU and frames over S seconds
//   bench_window --idle     game                         frames drawn in 5 s, no motion
//   bench_window --start    game                         Start to the 10 x 10 grid's frame
//
// (STAGE: the stage's index, 13 for Stage14.)

#include "bench/BareWindows.h"
#include "bench/SceneFloor.h"
#include "bench/BenchStats.h"
#include "bench/ProcessStats.h"
#include "framework/platform/Application.h"
#include "framework/widgets/Controls.h"
#include "framework/scene/JapaneseFont.h"
#include "framework/platform/StartupCheck.h"
#include "framework/render/Viewport3D.h"
#include "framework/platform/Port.h"
#include "stage/QelStage.h"
#include "ui/Form1.h"

#ifdef _WIN32
#include "framework/platform/windows/SoftwareOpenGLWindows.h"
#endif

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QSurfaceFormat>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>

namespace {
constexpr int TenByTenStage = 39;
constexpr int SpinningStage = 13;  // Stage14
constexpr int TumblingStage = 52;  // Stage53
constexpr int RedrawMs = 30;       // the animation clock's pace

// What one role measured; printed as "key value" pairs on one line.
std::map<std::string, double> results;

// Where the time to the first frame goes: each step's end, in ms from main(). The game
// has all five; the bare windows have no check.
const Bench::Clock::time_point mainEntered = Bench::Clock::now();
const char* const LaunchSteps[] = {"app", "check", "window", "shown", "frame"};
void Mark(const char* step) { results[std::string("at_") + step] = Bench::MillisecondsSince(mainEntered); }

void Report() {
    results["peak_kib"] = double(Bench::PeakResidentKiB());
#ifdef _WIN32
    results["probe_ms"] = SoftwareOpenGL::Chosen().probeMilliseconds;
    results["probe_waited_ms"] = SoftwareOpenGL::Chosen().waitedMilliseconds;
#endif
    for (const auto& [key, value] : results) std::printf("%s %.3f ", key.c_str(), value);
    std::printf("\n");
}

// Counts the frames, the longest wait between two of them and the process CPU of
// `seconds`, then quits.
class MotionMeter : public QObject {
public:
    long frames = 0;

    void Frame() {
        ++frames;
        if (!clock_.isValid()) return;
        const double now = double(clock_.nsecsElapsed()) / 1e6;
        longestGap_ = std::max(longestGap_, now - lastFrame_);
        lastFrame_ = now;
    }

    void Measure(double seconds) {
        startCpu_ = Bench::ProcessCpuMilliseconds();
        startFrames_ = frames;
        clock_.start();
        QTimer::singleShot(int(seconds * 1000), this, [this] {
            const double elapsed = double(clock_.nsecsElapsed()) / 1e9;
            results["cpu_percent"] = (Bench::ProcessCpuMilliseconds() - startCpu_) / (elapsed * 10.0);
            results["fps"] = double(frames - startFrames_) / elapsed;
            results["longest_gap_ms"] = longestGap_;
            QApplication::quit();
        });
    }

private:
    double startCpu_ = 0;
    long startFrames_ = 0;
    double lastFrame_ = 0;
    double longestGap_ = 0;
    QElapsedTimer clock_;
};

// Warm-up before motion is measured: the window settled, every start delay over.
constexpr int WarmUpMs = 1500;

int RunGame(const QString& mode, int stage, double seconds) {
    Mark("app");
    TForm1::DescribeApplication();
    if (!Application::CheckMachine(TForm1::DrawnTexts())) return 1;
    Mark("check");
    auto form = std::make_unique<TForm1>();
    Form1 = form.get();
    Mark("window");
    TViewport3D* viewport = form->Viewport3D1;
    MotionMeter meter;
    QObject::connect(viewport, &TViewport3D::frameDrawn, &meter, [&meter] { meter.Frame(); });
    auto start = [&form](int index) {
        form->ScrollBar1->SetValue(float(index));
        form->B_Start->click();
    };
    QObject::connect(viewport, &TViewport3D::frameDrawn, form.get(), [&] {
        if (mode == u"--launch") {
            Mark("frame");
            QApplication::quit();
        } else if (mode == u"--memory") {
            start(TenByTenStage);
            QObject::connect(viewport, &TViewport3D::frameDrawn, qApp, &QApplication::quit, Qt::QueuedConnection);
        } else if (mode == u"--motion") {
            start(stage);
            QTimer::singleShot(WarmUpMs, &meter, [&meter, seconds] { meter.Measure(seconds); });
        } else if (mode == u"--start") {
            // The grid is built on the click and drawn by the frame after it.
            auto* clock = new QElapsedTimer;
            clock->start();
            start(TenByTenStage);
            QObject::connect(
                viewport, &TViewport3D::frameDrawn, qApp,
                [clock] {
                    results["start_to_grid_ms"] = double(clock->nsecsElapsed()) / 1e6;
                    delete clock;
                    QApplication::quit();
                },
                Qt::SingleShotConnection);
        } else if (mode == u"--idle") {
            start(TumblingStage);
            QTimer::singleShot(WarmUpMs, form.get(), [&form, &meter] {
                form->Stage()->AniStop();
                form->Stage()->Atari();
                QTimer::singleShot(500, &meter, [&meter] { meter.Measure(5); });
            });
        }
    }, Qt::SingleShotConnection);
    Port::ShowMainWindow(form.get());
    Mark("shown");
    QApplication::exec();
    results["frames"] = double(meter.frames);
    form.reset();
    Form1 = nullptr;
    return 0;
}

int RunBare(const QString& mode, Bench::BareWindow bare, double seconds) {
    Mark("window");
    MotionMeter meter;
    bare.onFrame([&meter] { meter.Frame(); });
    QTimer redraw;
    redraw.setTimerType(Qt::PreciseTimer);
    QObject::connect(&redraw, &QTimer::timeout, [&bare] { bare.redraw(); });
    bool first = true;
    bare.onFrame([&] {
        if (!first) return;
        first = false;
        if (mode == u"--motion") {
            redraw.start(RedrawMs);
            QTimer::singleShot(WarmUpMs, &meter, [&meter, seconds] { meter.Measure(seconds); });
        } else {
            Mark("frame");
            QMetaObject::invokeMethod(qApp, &QApplication::quit, Qt::QueuedConnection);
        }
    });
    Port::ShowMainWindow(bare.window.get());
    Mark("shown");
    return QApplication::exec();
}

// ---------------------------------------------------------------------------------------
// The driver.

std::map<std::string, double> Launch(const QStringList& arguments, double* wallMs = nullptr) {
    QProcess process;
    QElapsedTimer timer;
    timer.start();
    process.start(QCoreApplication::applicationFilePath(), arguments);
    process.waitForFinished(120000);
    if (wallMs != nullptr) *wallMs = double(timer.nsecsElapsed()) / 1e6;
    std::map<std::string, double> values;
    const QList<QByteArray> words = process.readAllStandardOutput().simplified().split(' ');
    for (int i = 0; i + 1 < words.size(); i += 2) values[words[i].toStdString()] = words[i + 1].toDouble();
    if (process.exitCode() != 0 || values.empty()) {
        std::fprintf(stderr, "bench_window %s failed: %s\n", qPrintable(arguments.join(u' ')),
                     process.readAllStandardError().constData());
    }
    return values;
}

int missed = 0;

// A figure of the game against its floor and a window shown for reference, with the
// ratio the reference is read by.
void Row(const char* figure, double value, double floor, double reference, double referenceRatio, double target,
         bool atMost) {
    const double ratio = value / floor;
    const bool met = atMost ? ratio <= target : ratio >= target;
    missed += !met;
    std::printf("%-40s %9.1f %9.1f %8.2f %9.1f %8.2f %s%5.2f  %s\n", figure, value, floor, ratio, reference,
                referenceRatio, atMost ? "<=" : ">=", target, met ? "met " : "MISS");
}

int Drive(int runs, double seconds) {
    const QStringList roles = {QStringLiteral("game"), QStringLiteral("floor"), QStringLiteral("widget")};
    std::map<QString, std::vector<double>> launch, memory, idle;
    std::map<QString, std::vector<double>> cpu, fps, cpuPerFrame, gap, startToGrid, probe, probeWaited;
    std::map<QString, std::map<std::string, std::vector<double>>> steps;
    const std::pair<const char*, int> moving[] = {{"Stage14 spinning", SpinningStage},
                                                  {"Stage53 tumbling", TumblingStage}};
    auto roleOf = [](const char* kind, int stage) { return QStringLiteral("%1:%2").arg(QLatin1String(kind)).arg(stage); };
    const QString sec = QString::number(seconds);
    for (int run = 0; run < runs; ++run) {
        for (const QString& role : roles) {
            // A run that failed is left out, not counted as nothing.
            double wall = 0;
            if (auto values = Launch({QStringLiteral("--launch"), role}, &wall); !values.empty()) {
                probe[role].push_back(values["probe_ms"]);
                probeWaited[role].push_back(values["probe_waited_ms"]);
                launch[role].push_back(wall);
                for (const char* step : LaunchSteps) {
                    if (const auto at = values.find(std::string("at_") + step); at != values.end())
                        steps[role][step].push_back(at->second);
                }
            }
            if (auto values = Launch({QStringLiteral("--memory"), role}); !values.empty())
                memory[role].push_back(values["peak_kib"]);
        }
        QStringList motion = {QStringLiteral("floor")};
        for (const auto& [label, stage] : moving) motion << roleOf("scene", stage) << roleOf("game", stage);
        for (const QString& role : motion) {
            auto values = Launch({QStringLiteral("--motion"), role, sec});
            if (values.empty()) continue;
            cpu[role].push_back(values["cpu_percent"]);
            fps[role].push_back(values["fps"]);
            gap[role].push_back(values["longest_gap_ms"]);
            // Percent of a core is ten milliseconds of CPU per second.
            cpuPerFrame[role].push_back(values["fps"] > 0 ? values["cpu_percent"] * 10 / values["fps"] : 0);
        }
        if (auto values = Launch({QStringLiteral("--start"), QStringLiteral("game")});
            !values.empty())
            startToGrid["game"].push_back(values["start_to_grid_ms"]);
    }
    // A failed run shows as -1, never as the stillness it did not measure.
    auto still = Launch({QStringLiteral("--idle"), QStringLiteral("game")});
    idle["game"].push_back(still.empty() ? -1 : still["fps"] * 5);

    auto median = [](const std::vector<double>& v) { return Bench::Summarize(v).median; };
    std::printf("%d runs each, medians; motion over %.0f s after a %.1f s warm-up\n\n", runs, seconds,
                WarmUpMs / 1000.0);
    // Start-up and memory: the widget window against the floor.
    auto startRow = [&](const char* figure, std::map<QString, std::vector<double>>& values, double scale,
                        double target) {
        const double game = median(values["game"]) * scale, floor = median(values["floor"]) * scale,
                     widget = median(values["widget"]) * scale;
        Row(figure, game, floor, widget, widget / floor, target, true);
    };
    std::printf("%-40s %9s %9s %8s %9s %8s %7s\n", "start-up and memory", "game", "floor", "ratio", "widget",
                "w/floor", "target");
    startRow("launch to first frame, ms", launch, 1, 1.1);
    startRow("peak RSS (game: after Start 10x10), MiB", memory, 1.0 / 1024, 1.4);
    std::printf("\n%-40s", "launch steps, ms from main() to the end of");
    for (const char* step : LaunchSteps) std::printf(" %7s", step);
    std::printf("\n");
    for (const QString& role : roles) {
        std::printf("  %-38s", qPrintable(role));
        for (const char* step : LaunchSteps) {
            const auto& at = steps[role][step];
            if (at.empty()) std::printf(" %7s", "-");
            else std::printf(" %7.1f", median(at));
        }
        std::printf("\n");
    }
    // Motion: the game against the empty window, what showing frames costs with nothing
    // in them.
    std::printf("\n%-40s %9s %9s %8s %9s %8s %7s\n", "motion (floor draws the same grid)", "game", "floor",
                "ratio", "empty", "g/empty", "target");
    const QString empty = QStringLiteral("floor");  // start-up's floor, cleared on every tick
    for (const auto& [label, stage] : moving) {
        const QString game = roleOf("game", stage), floor = roleOf("scene", stage);
        auto figure = [label = label](const char* what) {
            return QStringLiteral("%1, %2").arg(QLatin1String(what), QLatin1String(label)).toStdString();
        };
        auto motionRow = [&](const char* what, std::map<QString, std::vector<double>>& values, double target,
                             bool atMost) {
            const double value = median(values[game]), reference = median(values[empty]);
            Row(figure(what).c_str(), value, median(values[floor]), reference, value / reference, target, atMost);
        };
        motionRow("CPU %", cpu, 1.5, true);
        motionRow("CPU ms per frame", cpuPerFrame, 1.5, true);
        motionRow("frames/s", fps, 0.9, false);
        // The worst run's worst wait: a tick missed once is a hitch the player sees.
        const double longest = Bench::Summarize(gap[game]).max;
        const bool met = longest <= 2 * RedrawMs;
        missed += !met;
        std::printf("%-40s %9.1f %9.1f %8s %9.1f %8s %s%5d  %s\n", figure("longest frame gap ms").c_str(),
                    longest, Bench::Summarize(gap[floor]).max, "", Bench::Summarize(gap[empty]).max, "", "<=",
                    2 * RedrawMs, met ? "met " : "MISS");
    }
    std::printf("\n%-40s %9.1f\n", "Start to first 10x10 grid frame, ms", median(startToGrid["game"]));
#ifdef _WIN32
    std::printf("%-40s %9.1f\n", "OpenGL probe on its own thread, ms", median(probe["game"]));
    std::printf("%-40s %9.1f\n", "  of which start-up waited for, ms", median(probeWaited["game"]));
#endif
    const double idleFrames = median(idle["game"]);
    missed += idleFrames != 0;
    std::printf("%-40s %9.0f %9s %8s %9s %8s %7s  %s\n", "frames in 5 s, solved and still", idleFrames, "", "", "",
                "", "= 0", idleFrames == 0 ? "met " : "MISS");
    std::printf("\n%s\n", missed == 0 ? "every target met" : "some targets missed");
    return missed == 0 ? 0 : 3;
}
}  // namespace

int main(int argc, char* argv[]) {
    const char* mode = argc > 1 ? argv[1] : "";
    if (argc < 3 || std::strncmp(mode, "--runs", 6) == 0 || std::strncmp(mode, "--seconds", 9) == 0) {
        QCoreApplication app(argc, argv);
        return Drive(Bench::CountOption(argc, argv, "--runs", 3), Bench::CountOption(argc, argv, "--seconds", 5));
    }
    const QString role = QString::fromLocal8Bit(argv[2]);
    const double seconds = argc > 3 ? std::atof(argv[3]) : 5;
    int status = 2;
    if (role.startsWith(u"game")) {
        // Made exactly as the game makes it, allocator settings and the choice of OpenGL
        // included: whatever the game's start-up costs belongs to the game's figures.
        Application::PrepareGraphics();
        QApplication app = Application::Create(argc, argv);
        status = RunGame(QString::fromLatin1(mode), role.section(u':', 1).toInt(), seconds);
    } else if (role == u"floor" || role == u"widget") {
        // The bare windows are plain Qt programs, as anyone would write them, asking for
        // the same OpenGL.
        QSurfaceFormat::setDefaultFormat(StartupCheck::GraphicsFormat(false));
        QApplication app(argc, argv);
        Mark("app");
        status = RunBare(QString::fromLatin1(mode), Bench::MakeBareWindow(role == u"floor"), seconds);
    } else if (const int stage = role.section(u':', 1).toInt(); role.startsWith(u"scene:") && stage >= 0 &&
                                                                 stage < TQelStage::PairCount * TQelStage::LevelCount) {
        QSurfaceFormat::setDefaultFormat(StartupCheck::GraphicsFormat(false));
        QApplication app(argc, argv);
        // The grid is made of the glyphs the game draws, in the game's font.
        JapaneseFont::InstallFallback();
        auto form = std::make_unique<TForm1>();  // never shown: the grid's model
        Form1 = form.get();
        status = RunBare(QString::fromLatin1(mode), Bench::MakeSceneWindow(form.get(), stage), seconds);
        form.reset();
        Form1 = nullptr;
    }
    if (status == 2) {
        std::fprintf(stderr,
                     "usage: %s [--runs N] [--seconds S] | "
                     "--launch|--memory|--motion|--idle|--start ROLE [S]\n",
                     argv[0]);
        return status;
    }
    Report();
    return status;
}
