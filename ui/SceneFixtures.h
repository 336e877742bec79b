#pragma once

// Where the window's camera stands and where its light shines. The layout places them
// from here, and so do the tests and benchmarks that draw scenes without the window, so
// that what they check is what the player sees.

#include <QVector3D>

namespace SceneFixtures {
// Looking along +Z at the origin, around which the grid lies.
inline constexpr QVector3D CameraPosition{0, 0, -16};
// Shining from the upper left and from the player's side onto the characters' faces.
inline constexpr QVector3D LightDirection{0.623f, 0.546f, 0.560f};
}  // namespace SceneFixtures
