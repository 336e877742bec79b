#pragma once

#include "framework/scene/ExtrudedShape3D.h"

#include <memory>

// A rectangular frame: a band LineWidth wide along the inside of its Width x Height
// edge, extruded over its Depth, with nothing in the middle. It marks an object it is
// laid round without hiding it, and takes no clicks: a click goes to what it frames.
class TFrame3D : public TExtrudedShape3D {
public:
    using TExtrudedShape3D::TExtrudedShape3D;

    float LineWidth() const { return lineWidth_; }
    void SetLineWidth(float lineWidth);

    // Shared by every frame of the same proportions.
    std::shared_ptr<const TGlyphMesh> Mesh() const override;
    QMatrix4x4 MeshMatrix() const override;

protected:
    void SizeChanged() override;

private:
    float lineWidth_ = 0.1f;
    mutable std::shared_ptr<const TGlyphMesh> mesh_;
};

// The mesh of a frame in the unit box: its hole spans `holeWidth` x `holeHeight` of it
// (0 to 1), centred; laid out, wound and lit as a TGlyphMesh is.
TGlyphMesh BuildFrameMesh(float holeWidth, float holeHeight);
