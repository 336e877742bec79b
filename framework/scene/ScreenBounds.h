#pragma once

#include <QMatrix4x4>
#include <QRect>
#include <QSize>

class TFmxObject;

namespace ScreenBounds {
// The pixels of an image of `pixelSize`, drawn through `viewProjection` with +Y down
// the image, that the visible extruded shapes (text, frames) at and below `root` can
// cover: each stays within its turned Width x Height x Depth box, so the box's corners
// bound it. The whole image where a box reaches behind the camera; empty where nothing
// is drawn.
QRect Of(TFmxObject* root, const QMatrix4x4& viewProjection, QSize pixelSize);
// The pixels the same shapes can cover however each turns about its own centre where it
// stands: each box within its enclosing sphere, and that within a cube facing the
// camera's axes, whose corners bound it.
QRect Reach(TFmxObject* root, const QMatrix4x4& viewProjection, QSize pixelSize);
}  // namespace ScreenBounds
