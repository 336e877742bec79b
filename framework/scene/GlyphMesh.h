#pragma once

#include <QFont>
#include <QRectF>
#include <QString>

#include <memory>
#include <vector>

// One corner of a triangle of an extruded text mesh.
struct TGlyphVertex {
    float x, y, z;     // position
    float nx, ny, nz;  // unit outward normal
};

// Extruded text, as plain triangles. Coordinates: x to the right and y downward, as in
// the font's own outline, so text reads upright from a camera looking along +z; the ink
// box of the outline spans [-0.5, 0.5] in x and in y (so a caller scales it to any
// width and height), and the extrusion spans [-0.5, 0.5] in z. The front face lies at
// z = -0.5 facing -z, the back face at z = +0.5 facing +z.
//
// Every triangle is wound counter-clockwise seen from outside the solid: in this
// right-handed frame (b - a) x (c - a) points along the triangle's outward normal.
struct TGlyphMesh {
    std::vector<TGlyphVertex> vertices;  // front triangles, then back, then sides
    int frontVertexCount = 0;
    int backVertexCount = 0;
    int sideVertexCount = 0;
    // The ink box of the outline in the font's pixel units, before normalizing; empty
    // for text without ink (a space).
    QRectF inkBox;
};

// Builds the extruded mesh of `text` drawn in `font` (with the font's fallbacks), from
// the outline of Qt's font engine: curves flattened, front and back triangulated by the
// GLU tessellator under the nonzero winding rule (holes and overlapping strokes come
// out right), sides from the boundary of the filled region.
TGlyphMesh BuildGlyphMesh(const QFont& font, const QString& text);

// One mesh per distinct (font, text), built on first request and shared afterwards.
std::shared_ptr<const TGlyphMesh> SharedGlyphMesh(const QFont& font, const QString& text);
