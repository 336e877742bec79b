#include "framework/scene/GlyphMesh.h"

#include "framework/scene/Glu.h"

#include <QHash>
#include <QPainterPath>
#include <QPolygonF>
#include <QtDebug>
#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <limits>
#include <utility>

namespace {

// Outlines are taken at this size whatever size the caller's font has. Qt flattens curves
// to within about half a unit of the path, so at 256 px a curve strays from its chords by
// a fraction of a percent of the glyph, and the mesh does not depend on the UI's font size.
constexpr int kOutlinePixelSize = 256;

// GLU reads a vertex as three consecutive doubles, and hands the same address back to us.
struct TPoint {
    GLdouble xyz[3];
};
using TContour = std::vector<TPoint>;

struct TTessDeleter {
    void operator()(GLUtesselator* tess) const { gluDeleteTess(tess); }
};
using TTessPtr = std::unique_ptr<GLUtesselator, TTessDeleter>;

// What one tessellation pass collects. The points GLU invents where edges cross live in a
// deque so that the addresses GLU keeps stay valid while more are added.
struct TTessContext {
    std::deque<TPoint> invented;
    std::vector<TContour> contours;  // boundary pass: one per GL_LINE_LOOP
    std::vector<TPoint> corners;     // triangle pass: three per triangle
    GLenum error = 0;                // the first error GLU reported, 0 if none
};

TTessContext& Context(void* data) { return *static_cast<TTessContext*>(data); }

void MOJI_GLU_CALLBACK OnBoundaryBegin(GLenum, void* data) { Context(data).contours.emplace_back(); }

void MOJI_GLU_CALLBACK OnBoundaryVertex(void* vertex, void* data) {
    Context(data).contours.back().push_back(*static_cast<const TPoint*>(vertex));
}

void MOJI_GLU_CALLBACK OnTriangleVertex(void* vertex, void* data) {
    Context(data).corners.push_back(*static_cast<const TPoint*>(vertex));
}

void MOJI_GLU_CALLBACK OnPrimitiveBegin(GLenum, void*) {}
void MOJI_GLU_CALLBACK OnPrimitiveEnd(void*) {}

// Registering an edge-flag callback is what makes GLU emit independent GL_TRIANGLES
// instead of fans and strips; the flags themselves are of no use to a filled mesh.
void MOJI_GLU_CALLBACK OnEdgeFlag(GLboolean, void*) {}

void MOJI_GLU_CALLBACK OnCombine(GLdouble coords[3], void* [4], GLfloat[4], void** out, void* data) {
    TTessContext& context = Context(data);
    context.invented.push_back(TPoint{{coords[0], coords[1], coords[2]}});
    *out = &context.invented.back();
}

void MOJI_GLU_CALLBACK OnError(GLenum error, void* data) {
    TTessContext& context = Context(data);
    if (context.error == 0) context.error = error;
}

template <typename TCallback>
void SetCallback(GLUtesselator* tess, GLenum which, TCallback callback) {
    gluTessCallback(tess, which, reinterpret_cast<TGluCallback>(callback));
}

void Tessellate(GLUtesselator* tess, std::vector<TContour>& contours, TTessContext& context) {
    gluTessBeginPolygon(tess, &context);
    for (TContour& contour : contours) {
        gluTessBeginContour(tess);
        for (TPoint& point : contour) gluTessVertex(tess, point.xyz, &point);
        gluTessEndContour(tess);
    }
    gluTessEndPolygon(tess);
}

bool SamePoint(const TPoint& a, const TPoint& b) {
    return a.xyz[0] == b.xyz[0] && a.xyz[1] == b.xyz[1];
}

// Drops repeated consecutive points, including the one that closes the loop, and contours
// left with no area to speak of. Repeats give zero-length edges, which have no normal.
void CleanContours(std::vector<TContour>& contours) {
    for (TContour& contour : contours) {
        contour.erase(std::unique(contour.begin(), contour.end(), SamePoint), contour.end());
        while (contour.size() > 1 && SamePoint(contour.front(), contour.back())) {
            contour.pop_back();
        }
    }
    std::erase_if(contours, [](const TContour& contour) { return contour.size() < 3; });
}

std::vector<TContour> FlattenedOutline(const QPainterPath& path) {
    std::vector<TContour> contours;
    for (const QPolygonF& polygon : path.toSubpathPolygons()) {
        TContour contour;
        contour.reserve(size_t(polygon.size()));
        for (const QPointF& point : polygon) contour.push_back(TPoint{{point.x(), point.y(), 0.0}});
        contours.push_back(std::move(contour));
    }
    CleanContours(contours);
    return contours;
}

// Twice the signed area, positive for a loop that turns counter-clockwise about +z.
double SignedArea2(const TContour& contour) {
    double sum = 0;
    for (size_t i = 0, n = contour.size(); i < n; ++i) {
        const TPoint& a = contour[i];
        const TPoint& b = contour[(i + 1) % n];
        sum += a.xyz[0] * b.xyz[1] - b.xyz[0] * a.xyz[1];
    }
    return sum;
}

// A corner of a face triangle in the final, normalized frame.
struct TCorner {
    float x, y;
    bool operator==(const TCorner&) const = default;
};
using TTriangle = std::array<TCorner, 3>;

// Twice the signed area of a triangle, positive when it turns counter-clockwise about +z.
// Computed on the float corners stored in the mesh rather than on the doubles they were
// rounded from, so that the winding fixed here is the winding a renderer gets.
double Turn(const TTriangle& t) {
    return (double(t[1].x) - t[0].x) * (double(t[2].y) - t[0].y) -
           (double(t[1].y) - t[0].y) * (double(t[2].x) - t[0].x);
}

// GLU's sweep emits triangles with all three corners on one line where stroke edges line
// up (the two sides of a stroke joint at the same x, say). They cover nothing, but leaving
// them out would leave their middle corner sitting on the long edge of the triangle next
// door: a T-junction, where the face no longer shares corners with the side walls and a
// renderer can show pinhole cracks. So the neighbour across the long edge is split at the
// middle corner instead. Returns false if that neighbour is not there (yet).
bool AbsorbFlatTriangle(const TTriangle& flat, std::vector<TTriangle>& solid) {
    int middle = -1;
    for (int k = 0; k < 3; ++k) {
        const TCorner& m = flat[size_t(k)];
        const TCorner& p = flat[size_t(k + 1) % 3];
        const TCorner& q = flat[size_t(k + 2) % 3];
        if ((double(p.x) - m.x) * (double(q.x) - m.x) + (double(p.y) - m.y) * (double(q.y) - m.y) <
            0) {
            middle = k;
        }
    }
    // Without a corner strictly between the other two, two corners coincide and the
    // triangle joins nothing that its neighbours do not already join.
    if (middle < 0) return true;
    const TCorner m = flat[size_t(middle)];
    const TCorner p = flat[size_t(middle + 1) % 3];
    const TCorner q = flat[size_t(middle + 2) % 3];
    for (TTriangle& t : solid) {
        for (size_t k = 0; k < 3; ++k) {
            const TCorner u = t[k], v = t[(k + 1) % 3], r = t[(k + 2) % 3];
            if (!((u == p && v == q) || (u == q && v == p))) continue;
            const TTriangle first{u, m, r}, second{m, v, r};
            if (Turn(first) >= 0 || Turn(second) >= 0) return false;
            t = first;
            solid.push_back(second);
            return true;
        }
    }
    return false;
}

// The face triangles, all turned clockwise about +z (counter-clockwise seen from the
// front, which faces -z), with the flat ones folded into their neighbours.
std::vector<TTriangle> FrontTriangles(std::vector<TTriangle> triangles) {
    std::vector<TTriangle> solid, flat;
    solid.reserve(triangles.size());
    for (TTriangle& t : triangles) {
        const double turn = Turn(t);
        if (turn == 0) {
            flat.push_back(t);
            continue;
        }
        if (turn > 0) std::swap(t[1], t[2]);
        solid.push_back(t);
    }
    // A run of flat triangles along one line resolves from the end that touches a solid
    // triangle, so go round until nothing changes.
    for (bool progress = true; progress && !flat.empty();) {
        progress = false;
        for (auto it = flat.begin(); it != flat.end();) {
            if (AbsorbFlatTriangle(*it, solid)) {
                it = flat.erase(it);
                progress = true;
            } else {
                ++it;
            }
        }
    }
    return solid;
}

QFont OutlineFont(const QFont& font) {
    QFont outlineFont(font);
    outlineFont.setPixelSize(kOutlinePixelSize);
    return outlineFont;
}

}  // namespace

TGlyphMesh BuildGlyphMesh(const QFont& font, const QString& text) {
    TGlyphMesh mesh;
    QPainterPath path;
    path.addText(0, 0, OutlineFont(font), text);
    std::vector<TContour> outline = FlattenedOutline(path);
    if (outline.empty()) return mesh;

    TTessPtr tess(gluNewTess());
    if (!tess) {
        qWarning("BuildGlyphMesh: no GLU tessellator");
        return mesh;
    }
    gluTessProperty(tess.get(), GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_NONZERO);
    gluTessNormal(tess.get(), 0, 0, 1);
    SetCallback(tess.get(), GLU_TESS_VERTEX_DATA, &OnBoundaryVertex);
    SetCallback(tess.get(), GLU_TESS_BEGIN_DATA, &OnBoundaryBegin);
    SetCallback(tess.get(), GLU_TESS_END_DATA, &OnPrimitiveEnd);
    SetCallback(tess.get(), GLU_TESS_COMBINE_DATA, &OnCombine);
    SetCallback(tess.get(), GLU_TESS_ERROR_DATA, &OnError);

    // Pass one: the boundary of the filled region. Strokes that overlap in the font come
    // out merged, so no side wall is buried inside the solid.
    TTessContext boundary;
    gluTessProperty(tess.get(), GLU_TESS_BOUNDARY_ONLY, GL_TRUE);
    Tessellate(tess.get(), outline, boundary);
    std::vector<TContour>& rims = boundary.contours;
    CleanContours(rims);

    // GLU turns outer loops counter-clockwise about the normal and holes clockwise, so the
    // region lies to the left of every edge. Outer loops enclose more than their holes, so
    // the total signed area tells whether that held; if not, turn every loop around.
    double totalArea2 = 0;
    for (const TContour& rim : rims) totalArea2 += SignedArea2(rim);
    if (totalArea2 < 0) {
        for (TContour& rim : rims) std::reverse(rim.begin(), rim.end());
    }

    // The ink box is taken from the boundary rather than from the raw outline: a contour
    // that the winding rule cancels out would otherwise stretch the box without ink.
    double left = std::numeric_limits<double>::max(), top = left;
    double right = std::numeric_limits<double>::lowest(), bottom = right;
    for (const TContour& rim : rims) {
        for (const TPoint& point : rim) {
            left = std::min(left, point.xyz[0]);
            right = std::max(right, point.xyz[0]);
            top = std::min(top, point.xyz[1]);
            bottom = std::max(bottom, point.xyz[1]);
        }
    }
    if (rims.empty() || !(right > left) || !(bottom > top)) return mesh;
    const double width = right - left, height = bottom - top;
    // (x - left) / width is exactly 0 and 1 at the box's edges, so the mesh spans exactly
    // [-0.5, 0.5] with no rounding creeping past.
    auto normalX = [&](double x) { return float((x - left) / width - 0.5); };
    auto normalY = [&](double y) { return float((y - top) / height - 0.5); };

    // Pass two: triangles of the same boundary loops, so the faces meet the side walls at
    // exactly the same corners.
    TTessContext faces;
    gluTessProperty(tess.get(), GLU_TESS_BOUNDARY_ONLY, GL_FALSE);
    SetCallback(tess.get(), GLU_TESS_BEGIN_DATA, &OnPrimitiveBegin);
    SetCallback(tess.get(), GLU_TESS_VERTEX_DATA, &OnTriangleVertex);
    SetCallback(tess.get(), GLU_TESS_EDGE_FLAG_DATA, &OnEdgeFlag);
    Tessellate(tess.get(), rims, faces);

    if (boundary.error != 0 || faces.error != 0) {
        const GLenum error = boundary.error != 0 ? boundary.error : faces.error;
        qWarning("BuildGlyphMesh: tessellating \"%s\" failed: %s", qUtf8Printable(text),
                 GluErrorText(error));
    }

    std::vector<TTriangle> triangles(faces.corners.size() / 3);
    for (size_t i = 0; i < triangles.size() * 3; ++i) {
        triangles[i / 3][i % 3] =
            TCorner{normalX(faces.corners[i].xyz[0]), normalY(faces.corners[i].xyz[1])};
    }
    triangles = FrontTriangles(std::move(triangles));

    size_t sideEdges = 0;
    for (const TContour& rim : rims) sideEdges += rim.size();
    mesh.vertices.reserve(2 * 3 * triangles.size() + 6 * sideEdges);

    // The front at z = -0.5; the back is the front pushed to z = +0.5 and turned over.
    for (const TTriangle& t : triangles) {
        for (const TCorner& c : t) mesh.vertices.push_back(TGlyphVertex{c.x, c.y, -0.5f, 0, 0, -1});
    }
    std::vector<TGlyphVertex> back;
    back.reserve(3 * triangles.size());
    for (const TTriangle& t : triangles) {
        for (int k = 2; k >= 0; --k) {
            back.push_back(TGlyphVertex{t[size_t(k)].x, t[size_t(k)].y, 0.5f, 0, 0, 1});
        }
    }
    mesh.frontVertexCount = int(mesh.vertices.size());
    mesh.backVertexCount = int(back.size());
    mesh.vertices.insert(mesh.vertices.end(), back.begin(), back.end());

    // Sides: one quad per boundary edge. With the region to the left of the edge
    // direction (ex, ey), (ey, -ex) points out of it; the normal is taken in the
    // normalized frame so that it stays perpendicular to the wall there.
    for (const TContour& rim : rims) {
        for (size_t i = 0, n = rim.size(); i < n; ++i) {
            const float x0 = normalX(rim[i].xyz[0]), y0 = normalY(rim[i].xyz[1]);
            const float x1 = normalX(rim[(i + 1) % n].xyz[0]);
            const float y1 = normalY(rim[(i + 1) % n].xyz[1]);
            const double ex = double(x1) - x0, ey = double(y1) - y0;
            const double length = std::hypot(ex, ey);
            if (length == 0) continue;
            const float nx = float(ey / length), ny = float(-ex / length);
            // (a, b, c) and (a, c, d) both turn about (ey, -ex, 0), i.e. outward.
            const TGlyphVertex a{x0, y0, -0.5f, nx, ny, 0};
            const TGlyphVertex b{x1, y1, -0.5f, nx, ny, 0};
            const TGlyphVertex c{x1, y1, 0.5f, nx, ny, 0};
            const TGlyphVertex d{x0, y0, 0.5f, nx, ny, 0};
            mesh.vertices.insert(mesh.vertices.end(), {a, b, c, a, c, d});
        }
    }
    mesh.sideVertexCount = int(mesh.vertices.size()) - mesh.frontVertexCount - mesh.backVertexCount;
    mesh.inkBox = QRectF(left, top, width, height);
    return mesh;
}

std::shared_ptr<const TGlyphMesh> SharedGlyphMesh(const QFont& font, const QString& text) {
    // Used from the UI thread only (tiles ask for their meshes while the scene is built),
    // so the cache takes no lock. It lives as long as the process: a window shows few
    // distinct characters.
    static QHash<QString, std::shared_ptr<const TGlyphMesh>> cache;
    // Keyed by the font actually outlined, so fonts that differ only in size share a mesh.
    // The key names every family because fallbacks change the glyphs that arrive, and
    // QFont::key() names the first family only.
    const QFont outlineFont = OutlineFont(font);
    const QString key = outlineFont.families().join(QChar(0x1e)) + QChar(0x1f) + outlineFont.key() +
                        QChar(0x1f) + text;
    std::shared_ptr<const TGlyphMesh>& slot = cache[key];
    if (!slot) slot = std::make_shared<const TGlyphMesh>(BuildGlyphMesh(font, text));
    return slot;
}
