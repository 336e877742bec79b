#pragma once

// A viewport in a window of its own, with the game's camera (at z = -16, looking along
// +Z) and light, for tests and benchmarks that draw scenes without the game's window.

#include <memory>

#include "framework/Camera.h"
#include "framework/Light.h"
#include "framework/Viewport3D.h"

inline std::unique_ptr<TViewport3D> MakeViewport(QSize size) {
    auto viewport = std::make_unique<TViewport3D>();
    viewport->setFixedSize(size);
    auto* camera = new TCamera(viewport.get());
    camera->SetParent(viewport.get());
    camera->Position.SetPoint({0, 0, -16});
    viewport->SetCamera(camera);
    auto* light = new TLight(viewport.get());
    light->SetParent(viewport.get());
    light->SetDirection({0.623f, 0.546f, 0.560f});
    return viewport;
}
