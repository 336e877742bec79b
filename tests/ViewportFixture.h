#pragma once

// A viewport in a window of its own, with the game's camera and light, for tests and
// benchmarks that draw scenes without the game's window.

#include <memory>

#include "framework/scene/Camera.h"
#include "framework/scene/Light.h"
#include "framework/render/Viewport3D.h"
#include "ui/SceneFixtures.h"

inline std::unique_ptr<TViewport3D> MakeViewport(QSize size,
                                                 std::unique_ptr<TOffscreenRenderer> renderer = {}) {
    auto viewport = renderer ? std::make_unique<TViewport3D>(nullptr, std::move(renderer))
                             : std::make_unique<TViewport3D>();
    viewport->setFixedSize(size);
    auto* camera = new TCamera(viewport.get());
    camera->SetParent(viewport.get());
    camera->Position.SetPoint(SceneFixtures::CameraPosition);
    viewport->SetCamera(camera);
    auto* light = new TLight(viewport.get());
    light->SetParent(viewport.get());
    light->SetDirection(SceneFixtures::LightDirection);
    return viewport;
}
