#pragma once

#include "framework/scene/Control3D.h"

#include <QColor>
#include <QVector3D>

// A white directional light shining along Direction (scene coordinates); where it
// stands does not matter.
class TLight : public TControl3D {
public:
    using TControl3D::TControl3D;

    QVector3D Direction() const { return direction_; }
    void SetDirection(const QVector3D& direction) { direction_ = direction.normalized(); Changed(); }
    QColor Color() const { return color_; }
    void SetColor(const QColor& color) { color_ = color; Changed(); }

private:
    QVector3D direction_{0, 0, 1};
    QColor color_{Qt::white};
};
