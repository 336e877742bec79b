/*
 * Finds the pixel rectangle that a scene's visible text objects can cover. The tree walk projects
 * the eight box corners of each TText3D and grows one shared Extent by them; the result is then
 * widened and clipped to the image. One corner that cannot be projected ends the walk and yields
 * the whole image.
 */
#include "framework/ScreenBounds.h"

#include "framework/Control3D.h"
#include "framework/Text3D.h"

#include <QVector4D>

#include <cmath>

namespace {
struct Extent {
    // Starts inside out, so the first point sets all four sides.
    float left = INFINITY, top = INFINITY, right = -INFINITY, bottom = -INFINITY;
    bool everywhere = false;
};

void AddBox(const TControl3D& control, const QMatrix4x4& toClip, QSize pixelSize, Extent& extent) {
    const QMatrix4x4 matrix = toClip * control.AbsoluteMatrix();
    const float half[3] = {control.Width() / 2, control.Height() / 2, control.Depth() / 2};
    for (int corner = 0; corner < 8; ++corner) {
        const QVector4D clip = matrix.map(QVector4D((corner & 1) ? half[0] : -half[0],
                                                    (corner & 2) ? half[1] : -half[1],
                                                    (corner & 4) ? half[2] : -half[2], 1));
        // At or behind the eye, dividing by w would blow up or mirror the point, so no finite box
        // can be relied on.
        if (clip.w() <= 1e-6f) {
            extent.everywhere = true;
            return;
        }
        // Maps -1..1 to 0..width: 0.5 on 800 pixels gives 600. The y axis is flipped because image
        // rows count downwards.
        const float x = (clip.x() / clip.w() + 1) / 2 * float(pixelSize.width());
        const float y = (1 - clip.y() / clip.w()) / 2 * float(pixelSize.height());
        extent.left = std::min(extent.left, x);
        extent.right = std::max(extent.right, x);
        extent.top = std::min(extent.top, y);
        extent.bottom = std::max(extent.bottom, y);
    }
}

void Walk(TFmxObject* object, const QMatrix4x4& toClip, QSize pixelSize, Extent& extent) {
    if (extent.everywhere) return;
    if (auto* control = dynamic_cast<TControl3D*>(object)) {
        // Returning here skips the children too: a hidden control hides its whole subtree.
        if (!control->Visible()) return;
        if (dynamic_cast<TText3D*>(control) != nullptr) AddBox(*control, toClip, pixelSize, extent);
    }
    for (int i = 0; i < object->ChildrenCount(); ++i) Walk(object->Children(i), toClip, pixelSize, extent);
}
}  // namespace

QRect ScreenBounds::Of(TFmxObject* root, const QMatrix4x4& viewProjection, QSize pixelSize) {
    const QRect image(QPoint(0, 0), pixelSize);
    Extent extent;
    if (root != nullptr) Walk(root, viewProjection, pixelSize, extent);
    if (extent.everywhere) return image;
    // Still inside out: no box was added, so nothing is covered.
    if (extent.left > extent.right) return {};
    // A pixel is covered where its centre is: widen to whole pixels, and one more for
    // the rasterizer's rounding.
    const QRect covered(QPoint(int(std::floor(extent.left)) - 1, int(std::floor(extent.top)) - 1),
                        QPoint(int(std::ceil(extent.right)) + 1, int(std::ceil(extent.bottom)) + 1));
    return covered.intersected(image);
}
