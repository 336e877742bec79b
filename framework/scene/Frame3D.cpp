#include "framework/scene/Frame3D.h"

#include <QVector3D>

#include <algorithm>
#include <array>
#include <map>
#include <utility>

namespace {
// Two triangles of the flat quad a, b, c, d (corners in order round it), both wound
// counter-clockwise seen from the side `normal` points to, as every face of a mesh is.
void AddQuad(std::vector<TGlyphVertex>& vertices, const std::array<QVector3D, 4>& corner,
             const QVector3D& normal) {
    const bool turnsOut =
        QVector3D::dotProduct(QVector3D::crossProduct(corner[1] - corner[0], corner[2] - corner[0]),
                              normal) > 0;
    const std::array<int, 6> order =
        turnsOut ? std::array<int, 6>{0, 1, 2, 0, 2, 3} : std::array<int, 6>{0, 2, 1, 0, 3, 2};
    for (const int k : order) {
        const QVector3D& p = corner[size_t(k)];
        vertices.push_back(TGlyphVertex{p.x(), p.y(), p.z(), normal.x(), normal.y(), normal.z()});
    }
}
}  // namespace

TGlyphMesh BuildFrameMesh(float holeWidth, float holeHeight) {
    const float hx = std::clamp(holeWidth, 0.0f, 1.0f) / 2;
    const float hy = std::clamp(holeHeight, 0.0f, 1.0f) / 2;
    // The outer and the inner corners, round in the same order; side k runs from corner
    // k to corner k + 1 and faces `out[k]` on the outside.
    const std::array<QPointF, 4> outer{QPointF(-0.5, -0.5), QPointF(0.5, -0.5), QPointF(0.5, 0.5),
                                       QPointF(-0.5, 0.5)};
    const std::array<QPointF, 4> inner{QPointF(-hx, -hy), QPointF(hx, -hy), QPointF(hx, hy),
                                       QPointF(-hx, hy)};
    const std::array<QVector3D, 4> out{QVector3D(0, -1, 0), QVector3D(1, 0, 0), QVector3D(0, 1, 0),
                                       QVector3D(-1, 0, 0)};
    auto at = [](QPointF p, float z) { return QVector3D(float(p.x()), float(p.y()), z); };

    TGlyphMesh mesh;
    // The band between them, at the front (z = -0.5, facing -z) and at the back.
    auto face = [&](float z) {
        for (size_t k = 0; k < 4; ++k) {
            const size_t next = (k + 1) % 4;
            AddQuad(mesh.vertices,
                    {at(outer[k], z), at(outer[next], z), at(inner[next], z), at(inner[k], z)},
                    QVector3D(0, 0, z < 0 ? -1 : 1));
        }
    };
    face(-0.5f);
    mesh.frontVertexCount = int(mesh.vertices.size());
    face(0.5f);
    mesh.backVertexCount = int(mesh.vertices.size()) - mesh.frontVertexCount;
    // The walls: outside facing away from the middle, inside facing into the hole.
    for (size_t k = 0; k < 4; ++k) {
        const size_t next = (k + 1) % 4;
        AddQuad(mesh.vertices,
                {at(outer[k], -0.5f), at(outer[next], -0.5f), at(outer[next], 0.5f),
                 at(outer[k], 0.5f)},
                out[k]);
        if (hx > 0 && hy > 0) {
            AddQuad(mesh.vertices,
                    {at(inner[k], -0.5f), at(inner[next], -0.5f), at(inner[next], 0.5f),
                     at(inner[k], 0.5f)},
                    -out[k]);
        }
    }
    mesh.sideVertexCount = int(mesh.vertices.size()) - mesh.frontVertexCount - mesh.backVertexCount;
    mesh.inkBox = QRectF(-0.5, -0.5, 1, 1);
    return mesh;
}

void TFrame3D::SetLineWidth(float lineWidth) {
    if (lineWidth == lineWidth_) return;
    lineWidth_ = lineWidth;
    SizeChanged();
}

void TFrame3D::SizeChanged() {
    mesh_.reset();
    TExtrudedShape3D::SizeChanged();
}

std::shared_ptr<const TGlyphMesh> TFrame3D::Mesh() const {
    if (mesh_) return mesh_;
    const float holeWidth = Width() > 0 ? 1 - 2 * lineWidth_ / Width() : 0;
    const float holeHeight = Height() > 0 ? 1 - 2 * lineWidth_ / Height() : 0;
    // Used from the UI thread only, and kept for the process: a game frames cells of a
    // handful of sizes, and the renderer keeps each mesh it was given on the GPU.
    static std::map<std::pair<float, float>, std::shared_ptr<const TGlyphMesh>> cache;
    std::shared_ptr<const TGlyphMesh>& slot = cache[{holeWidth, holeHeight}];
    if (!slot) slot = std::make_shared<const TGlyphMesh>(BuildFrameMesh(holeWidth, holeHeight));
    mesh_ = slot;
    return mesh_;
}

QMatrix4x4 TFrame3D::MeshMatrix() const {
    QMatrix4x4 matrix;
    matrix.scale(Width(), Height(), Depth());
    return matrix;
}
