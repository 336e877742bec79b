#pragma once

#include <QPointF>
#include <QSize>
#include <QVector3D>

class TCamera;
class TControl3D;
class TFmxObject;

// A ray in scene coordinates: origin + t * direction, t >= 0.
struct TRay {
    QVector3D origin;
    QVector3D direction;
};

namespace Picking {
// The ray from the camera through a point of a viewport of `size` logical pixels.
TRay RayThroughPoint(const TCamera& camera, const QSizeF& size, const QPointF& point);

// The ray parameter where `ray` enters the turned Width x Height x Depth box of
// `control`, or a negative value where it misses.
float HitDistance(const TControl3D& control, const TRay& ray);

// The visible hit-testing object under the ray nearest to its origin, searched at and
// below `root`; null where the ray meets none.
TControl3D* PickNearest(TFmxObject* root, const TRay& ray);
}  // namespace Picking
