#pragma once

// What holds for every extruded mesh, a glyph's or a frame's: each triangle turns
// towards its normal, the faces lie in their planes, and the solid closes up.

#include "framework/scene/GlyphMesh.h"

#include <QString>
#include <QTest>

#include <array>
#include <cmath>
#include <map>
#include <utility>

namespace MeshChecks {

inline std::array<double, 3> Sub(const TGlyphVertex& a, const TGlyphVertex& b) {
    return {double(a.x) - b.x, double(a.y) - b.y, double(a.z) - b.z};
}

inline std::array<double, 3> Cross(const std::array<double, 3>& u, const std::array<double, 3>& v) {
    return {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
}

// Every triangle has one unit normal at its three corners and is wound about it; the
// front's lie at z = -0.5 facing -z, the back's at z = +0.5 facing +z, the walls'
// normals lie flat.
inline void VerifyTrianglesFaceTheirNormals(const TGlyphMesh& mesh) {
    for (size_t i = 0; i < mesh.vertices.size(); i += 3) {
        const TGlyphVertex* t = &mesh.vertices[i];
        const std::array<double, 3> normal{t[0].nx, t[0].ny, t[0].nz};
        QVERIFY2(std::abs(std::hypot(normal[0], normal[1], normal[2]) - 1) < 1e-6,
                 qPrintable(QStringLiteral("triangle %1").arg(i / 3)));
        for (int k = 1; k < 3; ++k) {
            QVERIFY(t[k].nx == t[0].nx && t[k].ny == t[0].ny && t[k].nz == t[0].nz);
        }
        const std::array<double, 3> turn = Cross(Sub(t[1], t[0]), Sub(t[2], t[0]));
        const double along = turn[0] * normal[0] + turn[1] * normal[1] + turn[2] * normal[2];
        QVERIFY2(along > 0,
                 qPrintable(QStringLiteral("triangle %1 turns against its normal").arg(i / 3)));

        const int first = int(i);
        if (first < mesh.frontVertexCount) {
            QVERIFY(t[0].z == -0.5f && t[1].z == -0.5f && t[2].z == -0.5f);
            QCOMPARE(t[0].nz, -1.0f);
        } else if (first < mesh.frontVertexCount + mesh.backVertexCount) {
            QVERIFY(t[0].z == 0.5f && t[1].z == 0.5f && t[2].z == 0.5f);
            QCOMPARE(t[0].nz, 1.0f);
        } else {
            QCOMPARE(t[0].nz, 0.0f);
        }
    }
}

// Every edge of every triangle is met, the other way round, by exactly one other triangle:
// the faces and walls close up without holes or T-junctions for light to leak through.
inline void VerifyClosed(const TGlyphMesh& mesh) {
    using TPoint = std::array<float, 3>;
    std::map<std::pair<TPoint, TPoint>, int> edges;
    for (size_t i = 0; i < mesh.vertices.size(); i += 3) {
        for (size_t k = 0; k < 3; ++k) {
            const TGlyphVertex& from = mesh.vertices[i + k];
            const TGlyphVertex& to = mesh.vertices[i + (k + 1) % 3];
            ++edges[{TPoint{from.x, from.y, from.z}, TPoint{to.x, to.y, to.z}}];
        }
    }
    for (const auto& [edge, count] : edges) {
        const auto twin = edges.find({edge.second, edge.first});
        const int twins = twin == edges.end() ? 0 : twin->second;
        QVERIFY2(count == 1 && twins == 1,
                 qPrintable(QStringLiteral("edge (%1, %2, %3) -> (%4, %5, %6): %7 times, "
                                           "reversed %8 times")
                                .arg(edge.first[0])
                                .arg(edge.first[1])
                                .arg(edge.first[2])
                                .arg(edge.second[0])
                                .arg(edge.second[1])
                                .arg(edge.second[2])
                                .arg(count)
                                .arg(twins)));
    }
}

}  // namespace MeshChecks
