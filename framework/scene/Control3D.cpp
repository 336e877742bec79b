/*
 * Setters store a value, then report it through the virtual TransformChanged or SizeChanged, which
 * a subclass can override to drop what it derived from the old value. Position and rotation reach
 * their owning control for that. LocalMatrix reads both afresh on each call and AbsoluteMatrix
 * walks the parents, so no matrix here can go stale. FindFloatProperty wraps the same setters by
 * name, so a write through a property notifies like a direct call.
 */
#include "framework/scene/Control3D.h"

#include <cmath>

void TPosition3D::SetX(float x) { SetPoint({x, value_.y(), value_.z()}); }
void TPosition3D::SetY(float y) { SetPoint({value_.x(), y, value_.z()}); }
void TPosition3D::SetZ(float z) { SetPoint({value_.x(), value_.y(), z}); }

void TPosition3D::SetPoint(const QVector3D& point) {
    if (point == value_) return;
    value_ = point;
    control_.TransformChanged();
}

float TRotationAngle::Reduce(double degrees) {
    double reduced = std::fmod(degrees, 360.0);
    // fmod keeps the sign of its input, so -90 arrives here as -90 and leaves as 270.
    if (reduced < 0) reduced += 360.0;
    // A tiny negative input can round up to exactly 360 in float.
    float result = static_cast<float>(reduced);
    return result >= 360.0f ? 0.0f : result;
}

void TRotationAngle::Set(int axis, float degrees) {
    const float reduced = Reduce(degrees);
    // The step is the forward way round: from 350 to 10 it is Reduce(-340) = 20, and from 10 to
    // 350 it is 340.
    const float step = Reduce(double(reduced) - double(angles_[axis]));
    angles_[axis] = reduced;
    // Turns about different axes do not commute: X to 90, Y to 90, X to 0, Y to 0 would leave the
    // object turned. Resetting here undoes that, along with accumulated rounding.
    if (angles_[0] == 0 && angles_[1] == 0 && angles_[2] == 0) {
        orientation_ = QQuaternion();
    } else if (step != 0) {
        static const QVector3D axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
        // Right-multiplying turns about the object's own current axis.
        orientation_ = (orientation_ * QQuaternion::fromAxisAndAngle(axes[axis], step)).normalized();
    }
    control_.TransformChanged();
}

TControl3D::TControl3D(TFmxObject* owner) : TFmxObject(owner) {}

void TControl3D::SetWidth(float width) {
    if (width == width_) return;
    width_ = width;
    SizeChanged();
}

void TControl3D::SetHeight(float height) {
    if (height == height_) return;
    height_ = height;
    SizeChanged();
}

void TControl3D::SetDepth(float depth) {
    if (depth == depth_) return;
    depth_ = depth;
    SizeChanged();
}

void TControl3D::SetVisible(bool visible) {
    if (visible == visible_) return;
    visible_ = visible;
    Changed();
}

void TControl3D::Click() {
    if (OnClick) OnClick(this);
}

QMatrix4x4 TControl3D::LocalMatrix() const {
    QMatrix4x4 matrix;
    // Each call multiplies on the right, so a point is rotated first and then moved. Size is left
    // out and does not scale children.
    matrix.translate(Position.Point());
    matrix.rotate(RotationAngle.Orientation());
    return matrix;
}

QMatrix4x4 TControl3D::AbsoluteMatrix() const {
    QMatrix4x4 matrix = LocalMatrix();
    for (TFmxObject* p = Parent(); p != nullptr; p = p->Parent()) {
        // Parents multiply on the left, as their transforms apply after the child's. A parent that
        // is not 3D is passed over without ending the walk.
        if (auto* control = dynamic_cast<TControl3D*>(p)) matrix = control->LocalMatrix() * matrix;
    }
    return matrix;
}

std::optional<TFloatProperty> TControl3D::FindFloatProperty(const QString& name) {
    // The accessors capture this, so a returned property must not outlive the control.
    auto make = [](std::function<float()> get, std::function<void(float)> set) {
        return std::optional<TFloatProperty>(TFloatProperty{std::move(get), std::move(set)});
    };
    if (name == u"Position.X") return make([this] { return Position.X(); }, [this](float v) { Position.SetX(v); });
    if (name == u"Position.Y") return make([this] { return Position.Y(); }, [this](float v) { Position.SetY(v); });
    if (name == u"Position.Z") return make([this] { return Position.Z(); }, [this](float v) { Position.SetZ(v); });
    if (name == u"RotationAngle.X")
        return make([this] { return RotationAngle.X(); }, [this](float v) { RotationAngle.SetX(v); });
    if (name == u"RotationAngle.Y")
        return make([this] { return RotationAngle.Y(); }, [this](float v) { RotationAngle.SetY(v); });
    if (name == u"RotationAngle.Z")
        return make([this] { return RotationAngle.Z(); }, [this](float v) { RotationAngle.SetZ(v); });
    if (name == u"Width") return make([this] { return Width(); }, [this](float v) { SetWidth(v); });
    if (name == u"Height") return make([this] { return Height(); }, [this](float v) { SetHeight(v); });
    if (name == u"Depth") return make([this] { return Depth(); }, [this](float v) { SetDepth(v); });
    return TFmxObject::FindFloatProperty(name);
}
