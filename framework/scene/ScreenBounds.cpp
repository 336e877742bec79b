/*
 * Projects the boxes of visible extruded shapes to pixels and gathers them into one rectangle.
 * Both public functions share one walk of the tree and differ only in the box they project: the
 * shape's own, or a cube that holds it in every rotation. One Extent is passed through the whole
 * walk and grows with each corner. It is turned into whole pixels and cut to the image only at the
 * end.
 */
#include "framework/scene/ScreenBounds.h"

#include "framework/scene/Control3D.h"
#include "framework/scene/ExtrudedShape3D.h"

#include <QVector4D>

#include <cmath>

namespace {
struct Extent {
    // The bounds start inside out, so the first corner sets all four, and left > right still means
    // that nothing was added.
    float left = INFINITY, top = INFINITY, right = -INFINITY, bottom = -INFINITY;
    bool everywhere = false;
};

// Adds the corners of the box of half sizes `half` about the origin of `toClip`.
void AddCorners(const QMatrix4x4& toClip, const QVector3D& half, QSize pixelSize, Extent& extent) {
    for (int corner = 0; corner < 8; ++corner) {
        const QVector4D clip = toClip.map(QVector4D((corner & 1) ? half.x() : -half.x(),
                                                    (corner & 2) ? half.y() : -half.y(),
                                                    (corner & 4) ? half.z() : -half.z(), 1));
        // At or behind the camera plane the division by w would blow up or mirror the corner, so
        // no rectangle can be trusted and the whole image is taken.
        if (clip.w() <= 1e-6f) {
            extent.everywhere = true;
            return;
        }
        // In an image 200 x 100, x / w = 0.5 and y / w = 0.5 land on pixel (150, 25).
        const float x = (clip.x() / clip.w() + 1) / 2 * float(pixelSize.width());
        const float y = (1 - clip.y() / clip.w()) / 2 * float(pixelSize.height());
        extent.left = std::min(extent.left, x);
        extent.right = std::max(extent.right, x);
        extent.top = std::min(extent.top, y);
        extent.bottom = std::max(extent.bottom, y);
    }
}

enum class Turning { AsItStands, AnyWay };

void AddShape(const TControl3D& control, const QMatrix4x4& toClip, Turning turning, QSize pixelSize,
              Extent& extent) {
    const QMatrix4x4 matrix = control.AbsoluteMatrix();
    const QVector3D half(control.Width() / 2, control.Height() / 2, control.Depth() / 2);
    if (turning == Turning::AsItStands) {
        AddCorners(toClip * matrix, half, pixelSize, extent);
        return;
    }
    // The farthest corner from the centre, in the scene's units, is the sphere's radius.
    const QVector3D centre = matrix.map(QVector3D());
    // Turning about the centre keeps each corner's distance from it. An unscaled 6 x 8 x 0 box has
    // half sizes 3, 4 and 0, so its radius is 5.
    float radius = 0;
    for (int corner = 0; corner < 8; ++corner) {
        const QVector3D local((corner & 1) ? half.x() : -half.x(),
                              (corner & 2) ? half.y() : -half.y(),
                              (corner & 4) ? half.z() : -half.z());
        radius = std::max(radius, (matrix.map(local) - centre).length());
    }
    // Only the centre's position is taken over, not the control's rotation, so the cube is the
    // same whichever way the shape is turned.
    QMatrix4x4 atCentre = toClip;
    atCentre.translate(centre);
    AddCorners(atCentre, QVector3D(radius, radius, radius), pixelSize, extent);
}

void Walk(TFmxObject* object, const QMatrix4x4& toClip, Turning turning, QSize pixelSize,
          Extent& extent) {
    // Once the whole image is needed, further shapes cannot change the result.
    if (extent.everywhere) return;
    if (auto* control = dynamic_cast<TControl3D*>(object)) {
        if (!control->Visible()) return;
        // Other controls add nothing themselves, but their children are still visited.
        if (dynamic_cast<TExtrudedShape3D*>(control) != nullptr)
            AddShape(*control, toClip, turning, pixelSize, extent);
    }
    for (int i = 0; i < object->ChildrenCount(); ++i)
        Walk(object->Children(i), toClip, turning, pixelSize, extent);
}

QRect Bounds(TFmxObject* root, const QMatrix4x4& viewProjection, Turning turning, QSize pixelSize) {
    const QRect image(QPoint(0, 0), pixelSize);
    Extent extent;
    if (root != nullptr) Walk(root, viewProjection, turning, pixelSize, extent);
    if (extent.everywhere) return image;
    if (extent.left > extent.right) return {};
    // A pixel is covered where its centre is: widen to whole pixels, and one more for
    // the rasterizer's rounding.
    const QRect covered(QPoint(int(std::floor(extent.left)) - 1, int(std::floor(extent.top)) - 1),
                        QPoint(int(std::ceil(extent.right)) + 1, int(std::ceil(extent.bottom)) + 1));
    // QRect includes both corners: an extent from 10.3 to 20.2 covers pixels 9 to 22. A shape
    // wholly outside the image leaves an empty rectangle.
    return covered.intersected(image);
}
}  // namespace

QRect ScreenBounds::Of(TFmxObject* root, const QMatrix4x4& viewProjection, QSize pixelSize) {
    return Bounds(root, viewProjection, Turning::AsItStands, pixelSize);
}

QRect ScreenBounds::Reach(TFmxObject* root, const QMatrix4x4& viewProjection, QSize pixelSize) {
    return Bounds(root, viewProjection, Turning::AnyWay, pixelSize);
}
