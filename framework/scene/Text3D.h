#pragma once

#include "framework/scene/Control3D.h"
#include "framework/scene/GlyphMesh.h"
#include "framework/scene/LightMaterialSource.h"

#include <QString>

#include <memory>

// Extruded text in the application's default font. Its box is Width x Height x Depth
// about its position; the front, back and side faces each take their own material.
class TText3D : public TControl3D {
public:
    using TControl3D::TControl3D;

    QString Text() const { return text_; }
    void SetText(const QString& text);

    // On: the ink of the text is scaled to exactly Width x Height, proportions dropped.
    // Off: it keeps its proportions and fits inside Width x Height, centred.
    bool Stretch() const { return stretch_; }
    void SetStretch(bool stretch);

    TLightMaterialSource* MaterialSource() const { return front_.get(); }
    TLightMaterialSource* MaterialBackSource() const { return back_.get(); }
    TLightMaterialSource* MaterialShaftSource() const { return shaft_.get(); }
    void SetMaterialSource(TLightMaterialSource* material);
    void SetMaterialBackSource(TLightMaterialSource* material);
    void SetMaterialShaftSource(TLightMaterialSource* material);

    // Asks for a redraw, for example after a material's colours changed.
    void Repaint() { Changed(); }

    bool HitTest() const override { return true; }

    // The shared mesh of the text, built on first use.
    std::shared_ptr<const TGlyphMesh> Mesh() const;
    // Maps the mesh's unit box into this object's local frame.
    QMatrix4x4 MeshMatrix() const;

private:
    QString text_;
    bool stretch_ = false;
    TWeak<TLightMaterialSource> front_, back_, shaft_;
    mutable std::shared_ptr<const TGlyphMesh> mesh_;
};
