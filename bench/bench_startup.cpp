// Launch to first shown frame, for the game's window and for a bare Qt window with one
// QOpenGLWidget built the same way, as a floor to compare against. Each run starts the
// window maximized, quits as soon as its first frame is on screen, and prints its peak
// resident memory. Time whole runs from outside:
//
//   hyperfine 'bench_startup --game' 'bench_startup --bare'
//
// Usage: bench_startup --game | --bare

#include "framework/Application.h"
#include "framework/Viewport3D.h"
#include "ui/Form1.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QOpenGLWidget>

#include <sys/resource.h>

#include <cstdio>
#include <cstring>
#include <memory>

namespace {
void QuitOnFirstFrame(QOpenGLWidget* widget) {
    QObject::connect(widget, &QOpenGLWidget::frameSwapped, qApp, &QApplication::quit,
                     Qt::QueuedConnection);
}

long PeakResidentKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}
}  // namespace

int main(int argc, char* argv[]) {
    const bool game = argc > 1 && std::strcmp(argv[1], "--game") == 0;
    const bool bare = argc > 1 && std::strcmp(argv[1], "--bare") == 0;
    if (!game && !bare) {
        std::fprintf(stderr, "usage: %s --game | --bare\n", argv[0]);
        return 2;
    }
    Application::PrepareGraphics();
    QApplication app(argc, argv);
    if (game) {
        // Exactly what the game's main does before its event loop.
        TForm1::DescribeApplication();
        if (!Application::CheckMachine(TForm1::DrawnTexts())) return 1;
        auto form = std::make_unique<TForm1>();
        Form1 = form.get();
        QuitOnFirstFrame(form->Viewport3D1);
        form->showMaximized();
        app.exec();
        form.reset();
        Form1 = nullptr;
    } else {
        QWidget window;
        auto* layout = new QHBoxLayout(&window);
        auto* view = new QOpenGLWidget(&window);
        layout->addWidget(view);
        QuitOnFirstFrame(view);
        window.showMaximized();
        app.exec();
    }
    std::printf("peak RSS %ld KiB\n", PeakResidentKiB());
    return 0;
}
