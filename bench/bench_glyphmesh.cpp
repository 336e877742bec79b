// How long building an extruded glyph mesh takes: the very first one in a process (which
// also pays for finding and opening the fonts), the first one of each further character,
// and steady-state rebuilds, plus a lookup in the shared cache.
//
// Usage: bench_glyphmesh [--runs N]    (N warm builds, 200 by default)

#include <QGuiApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "framework/scene/GlyphMesh.h"
#include "framework/scene/JapaneseFont.h"
#include "bench/BenchStats.h"

using Bench::MillisecondsSince;
using Bench::PrintRow;
using Bench::Summarize;
using TClock = Bench::Clock;
using TStats = Bench::Stats;

int main(int argc, char** argv) {
    // A benchmark runs headless as often as not; without a display, draw nowhere.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication app(argc, argv);

    const int warmRuns = Bench::CountOption(argc, argv, "--runs", 200);

    const QString family = JapaneseFont::InstallFallback();
    if (family.isEmpty()) {
        std::fprintf(stderr, "no font covering Japanese is installed\n");
        return 1;
    }
    const QFont font = QGuiApplication::font();

    // The kanji of the game's look-alike pairs; 積 goes first, alone, into a fresh process.
    const QString seki = QString::fromUtf8("積");
    const QString others = QString::fromUtf8("績犬太同回巻券廿甘戌戊斎齋昨咋");

    TClock::time_point start = TClock::now();
    const TGlyphMesh first = BuildGlyphMesh(font, seki);
    const double firstCall = MillisecondsSince(start);

    start = TClock::now();
    BuildGlyphMesh(font, seki);
    const double secondCall = MillisecondsSince(start);

    std::vector<double> firstPerKanji;
    for (const QChar kanji : others) {
        start = TClock::now();
        BuildGlyphMesh(font, QString(kanji));
        firstPerKanji.push_back(MillisecondsSince(start));
    }

    const QString all = seki + others;
    std::vector<double> warm;
    size_t triangles = 0;
    for (int i = 0; i < warmRuns; ++i) {
        const QString kanji(all[i % all.size()]);
        start = TClock::now();
        const TGlyphMesh mesh = BuildGlyphMesh(font, kanji);
        warm.push_back(MillisecondsSince(start));
        triangles += mesh.vertices.size() / 3;
    }

    SharedGlyphMesh(font, seki);
    std::vector<double> lookups;
    for (int i = 0; i < warmRuns; ++i) {
        start = TClock::now();
        SharedGlyphMesh(font, seki);
        lookups.push_back(MillisecondsSince(start));
    }

    std::printf("BuildGlyphMesh, font %s with fallback %s; first and second call build %s\n",
                qPrintable(font.family()), qPrintable(family), qPrintable(seki));
    Bench::PrintHeader();
    PrintRow("first call in the process (loads the fonts)", Summarize({firstCall}));
    PrintRow("second call, same kanji", Summarize({secondCall}));
    PrintRow("first build of each other kanji", Summarize(firstPerKanji));
    PrintRow("warm builds, kanji of the table in turn", Summarize(warm));
    PrintRow("SharedGlyphMesh, cached", Summarize(lookups));
    std::printf("積: %zu triangles; warm builds averaged %.0f triangles\n",
                first.vertices.size() / 3, double(triangles) / warmRuns);
    return 0;
}
