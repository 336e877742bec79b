#pragma once

#include "framework/scene/Control3D.h"
#include "framework/scene/GlyphMesh.h"
#include "framework/scene/LightMaterialSource.h"

#include <QMatrix4x4>

#include <memory>

// A solid drawn from a flat outline extruded over its Depth: a front face, a back face
// and the walls between them, each in its own material. Its mesh is laid out as a
// TGlyphMesh is (the unit box, front at z = -0.5), and the mesh matrix puts it into the
// object's own frame, within its Width x Height x Depth box: the renderer draws every
// such shape, and the view's redraw bounds each by that box.
class TExtrudedShape3D : public TControl3D {
public:
    using TControl3D::TControl3D;

    TLightMaterialSource* MaterialSource() const { return front_.get(); }
    TLightMaterialSource* MaterialBackSource() const { return back_.get(); }
    TLightMaterialSource* MaterialShaftSource() const { return shaft_.get(); }
    void SetMaterialSource(TLightMaterialSource* material);
    void SetMaterialBackSource(TLightMaterialSource* material);
    void SetMaterialShaftSource(TLightMaterialSource* material);

    // The shared mesh of the shape, built on first use.
    virtual std::shared_ptr<const TGlyphMesh> Mesh() const = 0;
    // Maps the mesh's unit box into this object's local frame.
    virtual QMatrix4x4 MeshMatrix() const = 0;

private:
    TWeak<TLightMaterialSource> front_, back_, shaft_;
};
