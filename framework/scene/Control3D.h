#pragma once

#include "framework/core/Events.h"
#include "framework/core/FmxObject.h"

#include <QMatrix4x4>
#include <QQuaternion>
#include <QVector3D>

class TControl3D;

// Position of a 3D object in its parent's frame.
class TPosition3D {
public:
    float X() const { return value_.x(); }
    float Y() const { return value_.y(); }
    float Z() const { return value_.z(); }
    QVector3D Point() const { return value_; }
    void SetX(float x);
    void SetY(float y);
    void SetZ(float z);
    void SetPoint(const QVector3D& point);

private:
    friend class TControl3D;
    explicit TPosition3D(TControl3D& control) : control_(control) {}
    TControl3D& control_;
    QVector3D value_;
};

// Rotation angles, in degrees. Setting a component turns the object further, on top of
// its present orientation and about its own current axis, by the change of that
// component reduced into [0, 360). Components are stored reduced too, and when all
// three are 0 the object is back to unturned. With one axis spinning this is the plain
// rotation; with two spinning together each step composes about the current axes, which
// is not the same as two Euler angles.
class TRotationAngle {
public:
    float X() const { return angles_[0]; }
    float Y() const { return angles_[1]; }
    float Z() const { return angles_[2]; }
    void SetX(float degrees) { Set(0, degrees); }
    void SetY(float degrees) { Set(1, degrees); }
    void SetZ(float degrees) { Set(2, degrees); }
    QQuaternion Orientation() const { return orientation_; }

    static float Reduce(double degrees);

private:
    friend class TControl3D;
    explicit TRotationAngle(TControl3D& control) : control_(control) {}
    void Set(int axis, float degrees);
    TControl3D& control_;
    float angles_[3] = {0, 0, 0};
    QQuaternion orientation_;
};

// Common base of the 3D objects: placement, size, tag and click.
class TControl3D : public TFmxObject {
public:
    explicit TControl3D(TFmxObject* owner);

    TPosition3D Position{*this};
    TRotationAngle RotationAngle{*this};

    float Width() const { return width_; }
    float Height() const { return height_; }
    float Depth() const { return depth_; }
    void SetWidth(float width);
    void SetHeight(float height);
    void SetDepth(float depth);

    int Tag() const { return tag_; }
    void SetTag(int tag) { tag_ = tag; }

    bool Visible() const { return visible_; }
    void SetVisible(bool visible);

    // Whether a pointer over this object's box hits it.
    virtual bool HitTest() const { return false; }

    // Raised by the viewport when the left button is pressed and released over it.
    TNotifyEvent OnClick;
    void Click();

    // Position, then rotation about the object's own centre.
    QMatrix4x4 LocalMatrix() const;
    // Local matrix composed with those of every 3D parent above.
    QMatrix4x4 AbsoluteMatrix() const;

    std::optional<TFloatProperty> FindFloatProperty(const QString& name) override;

protected:
    friend class TPosition3D;
    friend class TRotationAngle;
    virtual void TransformChanged() { Changed(); }
    virtual void SizeChanged() { Changed(); }

private:
    float width_ = 1;
    float height_ = 1;
    float depth_ = 1;
    int tag_ = 0;
    bool visible_ = true;
};

// Invisible group node: its transform applies to its children, and it is never hit.
class TDummy : public TControl3D {
public:
    using TControl3D::TControl3D;
};
