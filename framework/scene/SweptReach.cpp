#include "framework/scene/SweptReach.h"

#include "framework/core/FloatAnimation.h"
#include "framework/scene/Camera.h"
#include "framework/scene/Text3D.h"

#include <QVector3D>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

namespace {
constexpr float Unbounded = std::numeric_limits<float>::infinity();

// What turns an object: the rotation angles its own animations drive.
struct TTurning {
    bool any = false;
    bool otherThanDepthAxis = false;
};

TTurning TurningOf(const TFmxObject& object) {
    TTurning turning;
    for (int i = 0; i < object.ChildrenCount(); ++i) {
        const auto* animation = dynamic_cast<const TFloatAnimation*>(object.Children(i));
        if (animation == nullptr) continue;
        const QString property = animation->PropertyName();
        if (!property.startsWith(QLatin1String("RotationAngle."))) continue;
        turning.any = true;
        if (property != QLatin1String("RotationAngle.Z")) turning.otherThanDepthAxis = true;
    }
    return turning;
}

class TReachFinder {
public:
    TReachFinder(TFmxObject* root, const TCamera& camera)
        : root_(root), toCamera_(camera.AbsoluteMatrix().inverted()) {
        lineOfSight_ = camera.AbsoluteMatrix().mapVector(QVector3D(0, 0, 1)).normalized();
    }

    TSweptReach Find() {
        if (root_ != nullptr) Walk(root_);
        return reach_;
    }

private:
    void Walk(TFmxObject* object) {
        if (auto* control = dynamic_cast<TControl3D*>(object)) {
            if (!control->Visible()) return;
            if (auto* text = dynamic_cast<TText3D*>(control)) AddText(*text);
        }
        for (int i = 0; i < object->ChildrenCount(); ++i) Walk(object->Children(i));
    }

    // Whether `control` turning about its own depth axis turns in a plane facing the
    // camera, as a character in an upright grid does.
    bool FacesCamera(const TControl3D& control) const {
        const QVector3D axis = control.AbsoluteMatrix().mapVector(QVector3D(0, 0, 1)).normalized();
        return std::abs(QVector3D::dotProduct(axis, lineOfSight_)) > 0.9999f;
    }

    void AddText(const TText3D& text) {
        const QMatrix4x4 matrix = text.AbsoluteMatrix();
        const QVector3D half(text.Width() / 2, text.Height() / 2, text.Depth() / 2);
        std::vector<QVector3D> corners;
        for (int corner = 0; corner < 8; ++corner) {
            corners.push_back(matrix.map(QVector3D((corner & 1) ? half.x() : -half.x(),
                                                   (corner & 2) ? half.y() : -half.y(),
                                                   (corner & 4) ? half.z() : -half.z())));
        }

        // The turning objects from the text up to the root. The innermost turns the box
        // about its centre; each one further out turns all of that about its own centre,
        // adding the distance between the two. The outermost is the centre of it all.
        bool turns = false;
        bool flat = true;
        float chain = 0;
        QVector3D innermost;
        QVector3D pivot;
        for (const TFmxObject* object = &text; object != nullptr; object = object->Parent()) {
            const auto* control = dynamic_cast<const TControl3D*>(object);
            const TTurning turning = control != nullptr ? TurningOf(*control) : TTurning{};
            if (turning.any) {
                const QVector3D at = control->AbsoluteMatrix().map(QVector3D());
                if (turns) {
                    chain += (at - pivot).length();
                } else {
                    innermost = at;
                }
                pivot = at;
                turns = true;
                if (turning.otherThanDepthAxis || !FacesCamera(*control)) flat = false;
            }
            if (object == root_) break;
        }

        if (!turns) {
            for (const QVector3D& corner : corners) AddPoint(toCamera_.map(corner));
            return;
        }
        // How far the box's corners lie from the innermost centre: across the line of
        // sight, and in space; and how far along it from the outermost one's plane.
        float inPlane = 0;
        float inSpace = 0;
        float halfDepth = 0;
        for (const QVector3D& corner : corners) {
            const QVector3D offset = corner - innermost;
            const float along = QVector3D::dotProduct(offset, lineOfSight_);
            inSpace = std::max(inSpace, offset.length());
            inPlane = std::max(inPlane, (offset - along * lineOfSight_).length());
            halfDepth = std::max(halfDepth, std::abs(QVector3D::dotProduct(corner - pivot, lineOfSight_)));
        }
        const QVector3D at = toCamera_.map(pivot);
        if (flat) {
            AddDisc(at, chain + inPlane, halfDepth);
        } else {
            AddSphere(at, chain + inSpace);
        }
    }

    void Add(float across, float down) {
        reach_.across = std::max(reach_.across, across);
        reach_.down = std::max(reach_.down, down);
        reach_.empty = false;
    }

    // In the camera's own axes, where it looks along +Z.
    void AddPoint(const QVector3D& point) {
        if (point.z() <= 0) return Add(Unbounded, Unbounded);
        Add(std::abs(point.x()) / point.z(), std::abs(point.y()) / point.z());
    }

    // A disc facing the camera, `halfDepth` thick either side: its nearest face shows
    // largest.
    void AddDisc(const QVector3D& centre, float radius, float halfDepth) {
        const float nearest = centre.z() - halfDepth;
        if (nearest <= 0) return Add(Unbounded, Unbounded);
        Add((std::abs(centre.x()) + radius) / nearest, (std::abs(centre.y()) + radius) / nearest);
    }

    // The ray from the camera that grazes a sphere, in the plane of the line of sight
    // and the direction measured: the angle to the centre, plus the half angle the
    // sphere fills seen from there.
    static float Grazing(float off, float ahead, float radius) {
        const float distance = std::hypot(off, ahead);
        if (distance <= radius) return Unbounded;
        const float angle = std::atan2(off, ahead) + std::asin(radius / distance);
        return angle >= std::numbers::pi_v<float> / 2 ? Unbounded : std::tan(angle);
    }

    void AddSphere(const QVector3D& centre, float radius) {
        Add(Grazing(std::abs(centre.x()), centre.z(), radius), Grazing(std::abs(centre.y()), centre.z(), radius));
    }

    TFmxObject* root_;
    QMatrix4x4 toCamera_;
    QVector3D lineOfSight_;
    TSweptReach reach_;
};
}  // namespace

TSweptReach SweptReach(TFmxObject* root, const TCamera& camera) { return TReachFinder(root, camera).Find(); }
