#pragma once

// Measuring frames: wait until a viewport's next frame is in its window, and the
// process CPU time each frame of a series costs.

#include <QEventLoop>
#include <functional>
#include <vector>

#include "bench/BenchStats.h"
#include "framework/render/Viewport3D.h"

namespace Bench {

// A whole frame: the dearest the viewport draws, and drawn even where nothing changed.
inline void WaitForFrame(TViewport3D* viewport) {
    QEventLoop loop;
    QObject::connect(viewport, &TViewport3D::frameDrawn, &loop, &QEventLoop::quit);
    viewport->Invalidate();
    loop.exec();
}

// CPU milliseconds of each of `frames` whole frames, `step(i)` run before frame i. One
// frame is drawn first, so that meshes are uploaded and caches warm.
inline std::vector<double> FrameCpuSamples(TViewport3D* viewport, int frames,
                                           const std::function<void(int)>& step) {
    WaitForFrame(viewport);
    std::vector<double> samples;
    for (int i = 0; i < frames; ++i) {
        const double before = ProcessCpuMilliseconds();
        step(i);
        WaitForFrame(viewport);
        samples.push_back(ProcessCpuMilliseconds() - before);
    }
    return samples;
}

}  // namespace Bench
