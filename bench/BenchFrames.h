#pragma once

// Measuring frames: wait until a widget's next frame is on screen, and the process CPU
// time each frame of a series costs.

#include <QEventLoop>
#include <QOpenGLWidget>
#include <functional>
#include <vector>

#include "bench/BenchStats.h"

namespace Bench {

inline void WaitForFrame(QOpenGLWidget* widget) {
    QEventLoop loop;
    QObject::connect(widget, &QOpenGLWidget::frameSwapped, &loop, &QEventLoop::quit);
    widget->update();
    loop.exec();
}

// CPU milliseconds of each of `frames` frames, `step(i)` run before frame i. One frame
// is drawn first, so that meshes are uploaded and caches warm.
inline std::vector<double> FrameCpuSamples(QOpenGLWidget* widget, int frames,
                                           const std::function<void(int)>& step) {
    WaitForFrame(widget);
    std::vector<double> samples;
    for (int i = 0; i < frames; ++i) {
        const double before = ProcessCpuMilliseconds();
        step(i);
        WaitForFrame(widget);
        samples.push_back(ProcessCpuMilliseconds() - before);
    }
    return samples;
}

}  // namespace Bench
