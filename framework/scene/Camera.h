#pragma once

#include "framework/scene/Control3D.h"

#include <QMatrix4x4>
#include <QtMath>

#include <cmath>

// Perspective camera. Unturned it looks along +Z of the scene, whose +Y points down
// the screen and +X to the right.
class TCamera : public TControl3D {
public:
    using TControl3D::TControl3D;

    // Degrees: the vertical angle of a landscape view, the horizontal one of a portrait view.
    float FieldOfView() const { return fieldOfView_; }
    void SetFieldOfView(float degrees) { fieldOfView_ = degrees; Changed(); }
    float NearPlane() const { return near_; }
    float FarPlane() const { return far_; }
    void SetPlanes(float nearPlane, float farPlane) { near_ = nearPlane; far_ = farPlane; Changed(); }

    // Scene to OpenGL eye space: the inverse of the camera's placement, then a half
    // turn about X, since eye space has +Y up and looks along -Z. A turn, not a
    // mirror, so text stays readable.
    QMatrix4x4 ViewMatrix() const {
        QMatrix4x4 flip;
        flip.scale(1, -1, -1);
        return flip * AbsoluteMatrix().inverted();
    }
    // The vertical field of view the projection uses for a view `aspect` times as
    // wide as tall. A view at least as wide as tall keeps the set angle. A narrower one
    // widens it until the set angle spans the width instead: a square scene framed for a
    // landscape view then fits a portrait view just as well, rather than spilling past
    // both sides.
    float VerticalFieldOfView(float aspect) const {
        if (!(aspect > 0) || aspect >= 1) return fieldOfView_;
        const float halfAcross = std::tan(qDegreesToRadians(fieldOfView_) / 2);
        return qRadiansToDegrees(2 * std::atan(halfAcross / aspect));
    }
    QMatrix4x4 ProjectionMatrix(float aspect) const {
        QMatrix4x4 projection;
        projection.perspective(VerticalFieldOfView(aspect), aspect, near_, far_);
        return projection;
    }
    QVector3D AbsolutePosition() const { return AbsoluteMatrix().map(QVector3D()); }

private:
    float fieldOfView_ = 45;
    float near_ = 1;
    float far_ = 1000;
};
