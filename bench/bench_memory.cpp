// Where the game's resident memory goes, and whether any of it keeps growing. The game's
// window at full screen plays rounds of every stage in turn (Next, Start, solve or give
// up, open and close the bar), and after each round prints the process's resident
// memory by kind of mapping, the C allocator's own figures and the caches the game
// keeps. The first round is the warm-up; the rounds after it must stay flat.
//
// Usage: bench_memory [rounds]   (MALLOC_ARENA_MAX, LP_NUM_THREADS and the like apply)

#include <malloc.h>

#include <QApplication>
#include <QFile>
#include <QTest>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>

#include "framework/platform/Application.h"
#include "framework/widgets/Controls.h"
#include "framework/scene/GlyphMesh.h"
#include "framework/scene/JapaneseFont.h"
#include "stage/QelStage.h"
#include "tests/GameFixture.h"

namespace {
// Resident KiB of /proc/self/smaps by kind: the main heap, other anonymous memory (the
// allocator's other arenas and large blocks, thread stacks, the renderer's buffers),
// shared memory (window buffers handed to the display server) and mapped files.
struct Resident {
    long total = 0, heap = 0, anon = 0, shared = 0, files = 0;
};

Resident ReadResident() {
    Resident r;
    QFile smaps(QStringLiteral("/proc/self/smaps"));
    if (!smaps.open(QIODevice::ReadOnly)) return r;
    QByteArray name;  // of the mapping the lines below describe
    for (const QByteArray& line : smaps.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() >= 5 && fields[0].contains('-')) {
            name = fields.size() > 5 ? fields[5] : QByteArray();
        } else if (fields[0] == "Rss:") {
            const long kib = fields.value(1).toLong();
            r.total += kib;
            if (name == "[heap]")
                r.heap += kib;
            else if (name.startsWith("/memfd:") || name.startsWith("/SYSV") ||
                     name.startsWith("/dev/shm"))
                r.shared += kib;
            else if (name.isEmpty() || name.startsWith('['))
                r.anon += kib;
            else
                r.files += kib;
        }
    }
    return r;
}

// Arenas the allocator has made: one for the main thread, more for threads that
// allocated while another held the lock (llvmpipe's rasterizer threads, Qt's).
int ArenaCount() {
    char* text = nullptr;
    size_t size = 0;
    FILE* stream = open_memstream(&text, &size);
    malloc_info(0, stream);
    std::fclose(stream);
    const int count = QString::fromUtf8(text, qsizetype(size)).count(QStringLiteral("<heap nr="));
    std::free(text);
    return count;
}

int ThreadCount() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("Threads:")) return line.mid(8).trimmed().toInt();
    }
    return 0;
}

// The glyph meshes of every character the stages show: what the process-wide mesh
// cache holds once each stage has been played.
std::pair<int, long> MeshCacheKiB() {
    std::set<const TGlyphMesh*> meshes;
    long bytes = 0;
    for (int pair = 0; pair < TQelStage::PairCount; ++pair) {
        for (const char16_t c : {TQelStage::MojiTable1[pair], TQelStage::MojiTable2[pair]}) {
            const auto mesh = SharedGlyphMesh(QGuiApplication::font(), QString(QChar(c)));
            if (meshes.insert(mesh.get()).second)
                bytes += long(mesh->vertices.capacity() * sizeof(TGlyphVertex));
        }
    }
    return {int(meshes.size()), bytes / 1024};
}

void Print(const char* phase, GameFixture& game) {
    const Resident r = ReadResident();
    const struct mallinfo2 m = mallinfo2();
    std::printf("%-26s %7ld %6ld %6ld %6ld %6ld | %6zu %6zu %6zu %6zu %3d | %3d %3d\n", phase,
                r.total, r.heap, r.anon, r.shared, r.files, m.arena / 1024, m.hblkhd / 1024,
                m.uordblks / 1024, m.fordblks / 1024, ArenaCount(), ThreadCount(),
                game.form->Viewport3D1->UploadedMeshCount());
    std::fflush(stdout);
}

// One stage: chosen with Next, started, left to turn a moment, then solved or given up;
// then the bar slides up and is closed again.
void PlayStage(GameFixture& game, bool solve) {
    TForm1* form = game.form.get();
    QTest::mouseClick(form->B_Next, Qt::LeftButton);
    QTest::mouseClick(form->B_Start, Qt::LeftButton);
    for (int tick = 0; tick < 5; ++tick) {
        game.Advance(0.25);
        QCoreApplication::processEvents();
    }
    if (solve) {
        QTest::mouseClick(form->Viewport3D1, Qt::LeftButton, {}, game.ViewportPointOf(game.Odd()));
    } else {
        QTest::mouseClick(form->B_Start, Qt::LeftButton);
    }
    QCoreApplication::processEvents();
    QTest::keyClick(form, Qt::Key_Escape);
    game.Advance(0.3);  // the slide is over
    QCoreApplication::processEvents();
    QTest::keyClick(form, Qt::Key_Escape);
    QCoreApplication::processEvents();
}
}  // namespace

int main(int argc, char* argv[]) {
    Application::PrepareGraphics();
    // Made as the game makes it, with the same allocator settings.
    QApplication app = Application::Create(argc, argv);
    JapaneseFont::InstallFallback();
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 8;

    GameFixture game;
    if (!game.Open(QSize(1920, 1080))) return 1;
    std::printf("%dx%d on %s\n", game.form->width(), game.form->height(),
                qPrintable(QApplication::platformName()));
    std::printf("%-26s %7s %6s %6s %6s %6s | %6s %6s %6s %6s %3s | %3s %3s\n", "KiB after", "RSS",
                "heap", "anon", "shm", "files", "arena", "mmap", "used", "free", "ar", "thr",
                "msh");
    QTest::qWait(500);
    Print("window shown", game);
    for (int round = 1; round <= rounds; ++round) {
        for (int stage = 0; stage < TQelStage::PairCount * TQelStage::LevelCount; ++stage) {
            PlayStage(game, (stage + round) % 2 == 0);
            if (round == 1 && stage == 0) Print("first stage", game);
        }
        Print(qPrintable(QStringLiteral("round %1 (65 stages)").arg(round)), game);
    }
    malloc_trim(0);
    Print("after malloc_trim", game);
    const auto [count, kib] = MeshCacheKiB();
    std::printf("glyph mesh cache: %d meshes, %ld KiB of vertices\n", count, kib);
    game.Close();
    return 0;
}
