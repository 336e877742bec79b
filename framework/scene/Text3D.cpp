/*
 * Keeps a text with its mesh, fetched on demand and dropped when the text changes. Stretch affects
 * only the matrix, so the mesh survives it.
 */
#include "framework/scene/Text3D.h"

#include <QGuiApplication>

void TText3D::SetText(const QString& text) {
    if (text == text_) return;
    text_ = text;
    mesh_.reset();
    Changed();
}

void TText3D::SetStretch(bool stretch) {
    if (stretch == stretch_) return;
    stretch_ = stretch;
    Changed();
}

std::shared_ptr<const TGlyphMesh> TText3D::Mesh() const {
    if (!mesh_) mesh_ = SharedGlyphMesh(QGuiApplication::font(), text_);
    return mesh_;
}

QMatrix4x4 TText3D::MeshMatrix() const {
    float sx = Width();
    float sy = Height();
    if (!stretch_) {
        const QRectF ink = Mesh()->inkBox;
        if (!ink.isEmpty()) {
            // The smaller ratio fits both sides: ink 200 x 50 in a 10 x 5 box gives 0.05, hence 10
            // x 2.5.
            const float fit = std::min(Width() / float(ink.width()), Height() / float(ink.height()));
            sx = float(ink.width()) * fit;
            sy = float(ink.height()) * fit;
        }
    }
    QMatrix4x4 matrix;
    matrix.scale(sx, sy, Depth());
    return matrix;
}
