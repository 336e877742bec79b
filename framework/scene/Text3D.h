#pragma once

#include "framework/scene/ExtrudedShape3D.h"

#include <QString>

#include <memory>

// Extruded text in the application's default font. Its box is Width x Height x Depth
// about its position; the front, back and side faces each take their own material.
class TText3D : public TExtrudedShape3D {
public:
    using TExtrudedShape3D::TExtrudedShape3D;

    QString Text() const { return text_; }
    void SetText(const QString& text);

    // On: the ink of the text is scaled to exactly Width x Height, proportions dropped.
    // Off: it keeps its proportions and fits inside Width x Height, centred.
    bool Stretch() const { return stretch_; }
    void SetStretch(bool stretch);

    // Asks for a redraw, for example after a material's colours changed.
    void Repaint() { Changed(); }

    bool HitTest() const override { return true; }

    // The shared mesh of the text, built on first use.
    std::shared_ptr<const TGlyphMesh> Mesh() const override;
    // Maps the mesh's unit box into Width x Height x Depth, or within it keeping the
    // ink's proportions while Stretch is off.
    QMatrix4x4 MeshMatrix() const override;

private:
    QString text_;
    bool stretch_ = false;
    mutable std::shared_ptr<const TGlyphMesh> mesh_;
};
