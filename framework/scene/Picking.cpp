/*
 * Turns a point of the viewport into a ray and finds the nearest control that the ray meets. The
 * ray and the distances are in scene units, so hits on differently turned boxes compare directly.
 * The search walks the object tree depth first, carrying the best hit so far.
 */
#include "framework/scene/Picking.h"

#include "framework/scene/Camera.h"
#include "framework/scene/Control3D.h"

#include <algorithm>
#include <limits>

TRay Picking::RayThroughPoint(const TCamera& camera, const QSizeF& size, const QPointF& point) {
    const float aspect = size.height() > 0 ? float(size.width() / size.height()) : 1.0f;
    const QMatrix4x4 inverse = (camera.ProjectionMatrix(aspect) * camera.ViewMatrix()).inverted();
    // Window pixels to normalized device coordinates: y grows upward there.
    const float x = size.width() > 0 ? float(2 * point.x() / size.width() - 1) : 0;
    // In a view 600 high, y = 150 gives 1 - 300 / 600 = 0.5, halfway up from the centre.
    const float y = size.height() > 0 ? float(1 - 2 * point.y() / size.height()) : 0;
    const QVector3D nearPoint = inverse.map(QVector3D(x, y, -1));
    const QVector3D farPoint = inverse.map(QVector3D(x, y, 1));
    return {nearPoint, (farPoint - nearPoint).normalized()};
}

float Picking::HitDistance(const TControl3D& control, const TRay& ray) {
    // Into the box's own frame, where it is axis-aligned. The matrix is rigid, so the
    // ray parameter means the same distance in both frames.
    const QMatrix4x4 toLocal = control.AbsoluteMatrix().inverted();
    const QVector3D origin = toLocal.map(ray.origin);
    const QVector3D direction = toLocal.mapVector(ray.direction);
    const float half[3] = {control.Width() / 2, control.Height() / 2, control.Depth() / 2};
    // Starting at 0 drops what lies behind the origin, and a ray that starts inside the box hits
    // at distance 0.
    float enter = 0;
    float leave = std::numeric_limits<float>::max();
    for (int axis = 0; axis < 3; ++axis) {
        const float o = origin[axis];
        const float d = direction[axis];
        // A ray parallel to this pair of faces never crosses them: it misses if it starts outside
        // them, else the other axes decide.
        if (std::abs(d) < 1e-12f) {
            if (o < -half[axis] || o > half[axis]) return -1;
            continue;
        }
        // With half size 1, o = -5 and d = 1 the ray is between the faces from t = 4 to t = 6.
        float t0 = (-half[axis] - o) / d;
        float t1 = (half[axis] - o) / d;
        if (t0 > t1) std::swap(t0, t1);
        enter = std::max(enter, t0);
        leave = std::min(leave, t1);
        if (enter > leave) return -1;
    }
    return enter;
}

namespace {
void Search(TFmxObject* object, const TRay& ray, TControl3D*& best, float& bestDistance) {
    auto* control = dynamic_cast<TControl3D*>(object);
    // A hidden control hides its whole subtree, while one that merely fails HitTest still has its
    // children searched.
    if (control != nullptr && !control->Visible()) return;
    if (control != nullptr && control->HitTest()) {
        const float distance = Picking::HitDistance(*control, ray);
        // On equal distances the first one found stays, so a parent wins over its children.
        if (distance >= 0 && distance < bestDistance) {
            best = control;
            bestDistance = distance;
        }
    }
    for (int i = 0; i < object->ChildrenCount(); ++i) Search(object->Children(i), ray, best, bestDistance);
}
}  // namespace

TControl3D* Picking::PickNearest(TFmxObject* root, const TRay& ray) {
    TControl3D* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    if (root != nullptr) Search(root, ray, best, bestDistance);
    return best;
}
