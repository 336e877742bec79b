// The extruded glyph meshes: whole, closed, facing outward, normalized to the ink box, in
// Japanese forms, and shared per (font, text); and the frame's mesh beside them.

#include <QFontDatabase>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <QTextLayout>
#include <QtTest>
#include <array>
#include <cmath>
#include <map>
#include <memory>

#include "MeshChecks.h"

#include "framework/scene/Frame3D.h"
#include "framework/scene/GlyphMesh.h"
#include "framework/scene/JapaneseFont.h"

namespace {

// The look-alike pairs of the game, the first character of each pair before the second.
const std::array<std::array<const char*, 2>, 13> kPairs = {{
    {"あ", "お"},
    {"ば", "ぱ"},
    {"ぬ", "ね"},
    {"ツ", "シ"},
    {"ソ", "ン"},
    {"犬", "太"},
    {"積", "績"},
    {"同", "回"},
    {"巻", "券"},
    {"廿", "甘"},
    {"戌", "戊"},
    {"斎", "齋"},
    {"昨", "咋"},
}};

// The builder outlines every font at this pixel size; its ink box is in those units.
constexpr int kOutlinePixels = 256;

// Two glyphs of 回 overlapping by about a fifth of their width, which gives strokes that
// cross each other the way strokes inside one glyph of some fonts do.
const char* const kOverlapped = "回回";
constexpr int kOverlapSpacingPercent = 70;

QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

QFont AppFont(int letterSpacingPercent = 100) {
    QFont font = QGuiApplication::font();
    if (letterSpacingPercent != 100) {
        font.setLetterSpacing(QFont::PercentageSpacing, letterSpacingPercent);
    }
    return font;
}

// The glyph as Qt itself fills it: the reference the mesh is held against.
QPainterPath GlyphOutline(const QFont& font, const QString& text) {
    QFont outlineFont(font);
    outlineFont.setPixelSize(kOutlinePixels);
    QPainterPath path;
    path.addText(0, 0, outlineFont, text);
    path.setFillRule(Qt::WindingFill);
    return path;
}

// The same outline with its curves replaced by the chords Qt flattens them to, for
// inside/outside questions asked a fraction of a pixel away from the mesh's edges.
QPainterPath FlattenedOutline(const QPainterPath& outline) {
    QPainterPath flat;
    for (const QPolygonF& polygon : outline.toSubpathPolygons()) {
        flat.addPolygon(polygon);
        flat.closeSubpath();
    }
    flat.setFillRule(Qt::WindingFill);
    return flat;
}

// From the mesh's normalized frame to the outline's pixels.
QPointF ToOutline(const TGlyphMesh& mesh, double x, double y) {
    return {mesh.inkBox.left() + (x + 0.5) * mesh.inkBox.width(),
            mesh.inkBox.top() + (y + 0.5) * mesh.inkBox.height()};
}

// A black-and-white picture, size by size, of the normalized square [-0.5, 0.5]^2.
class TSilhouette {
public:
    explicit TSilhouette(int size) : image_(size, size, QImage::Format_ARGB32_Premultiplied) {
        image_.fill(Qt::transparent);
    }

    int Size() const { return image_.width(); }
    bool Inked(int x, int y) const { return qAlpha(image_.pixel(x, y)) != 0; }
    int InkedCount() const {
        int count = 0;
        for (int y = 0; y < Size(); ++y) {
            for (int x = 0; x < Size(); ++x) count += Inked(x, y);
        }
        return count;
    }

    // Each front triangle filled on its own, so a missing or misplaced one shows.
    static TSilhouette OfFront(const TGlyphMesh& mesh, int size) {
        TSilhouette silhouette(size);
        QPainter painter(&silhouette.image_);
        HardEdged(painter);
        for (int i = 0; i + 2 < mesh.frontVertexCount; i += 3) {
            std::array<QPointF, 3> corners;
            for (int k = 0; k < 3; ++k) {
                const TGlyphVertex& v = mesh.vertices[size_t(i + k)];
                corners[size_t(k)] = QPointF((v.x + 0.5) * size, (v.y + 0.5) * size);
            }
            painter.drawPolygon(corners.data(), 3);
        }
        return silhouette;
    }

    // Qt's own fill of the outline, with the mesh's ink box stretched over the square.
    static TSilhouette OfOutline(const QPainterPath& outline, const QRectF& inkBox, int size) {
        TSilhouette silhouette(size);
        QPainter painter(&silhouette.image_);
        HardEdged(painter);
        painter.scale(size / inkBox.width(), size / inkBox.height());
        painter.translate(-inkBox.topLeft());
        painter.drawPath(outline);
        return silhouette;
    }

private:
    // Hard-edged fills: a pixel is inked exactly when its centre is covered.
    static void HardEdged(QPainter& painter) {
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::white);
    }

    QImage image_;
};

struct TDifference {
    int pixels = 0;        // inked in one picture and not in the other
    int awayFromEdge = 0;  // ... of which more than a pixel from any edge of the reference
};

TDifference Compare(const TSilhouette& picture, const TSilhouette& reference) {
    const int size = reference.Size();
    auto nearEdge = [&](int x, int y) {
        const bool inked = reference.Inked(x, y);
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                const int nx = x + dx, ny = y + dy;
                const bool outside = nx < 0 || ny < 0 || nx >= size || ny >= size;
                if ((outside ? false : reference.Inked(nx, ny)) != inked) return true;
            }
        }
        return false;
    };
    TDifference difference;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            if (picture.Inked(x, y) == reference.Inked(x, y)) continue;
            ++difference.pixels;
            if (!nearEdge(x, y)) ++difference.awayFromEdge;
        }
    }
    return difference;
}

// The fraction of pixels inked in exactly one of the pictures, of those inked in either.
double Dissimilarity(const TSilhouette& a, const TSilhouette& b) {
    int either = 0, one = 0;
    for (int y = 0; y < a.Size(); ++y) {
        for (int x = 0; x < a.Size(); ++x) {
            either += a.Inked(x, y) || b.Inked(x, y);
            one += a.Inked(x, y) != b.Inked(x, y);
        }
    }
    return either == 0 ? 0 : double(one) / either;
}

using MeshChecks::Cross;
using MeshChecks::Sub;

// The front's area in the outline's square pixels.
double FrontArea(const TGlyphMesh& mesh) {
    double area = 0;
    for (int i = 0; i + 2 < mesh.frontVertexCount; i += 3) {
        const TGlyphVertex* t = &mesh.vertices[size_t(i)];
        area += std::abs(Cross(Sub(t[1], t[0]), Sub(t[2], t[0]))[2]) / 2;
    }
    return area * mesh.inkBox.width() * mesh.inkBox.height();
}

bool SameVertices(const TGlyphMesh& a, const TGlyphMesh& b) {
    if (a.vertices.size() != b.vertices.size()) return false;
    for (size_t i = 0; i < a.vertices.size(); ++i) {
        const TGlyphVertex& u = a.vertices[i];
        const TGlyphVertex& v = b.vertices[i];
        if (u.x != v.x || u.y != v.y || u.z != v.z || u.nx != v.nx || u.ny != v.ny ||
            u.nz != v.nz) {
            return false;
        }
    }
    return true;
}

void AddCharacterRows() {
    QTest::addColumn<QString>("text");
    for (const auto& pair : kPairs) {
        for (const char* moji : pair) QTest::addRow("%s", moji) << Text(moji);
    }
}

}  // namespace

class TestGlyphMesh : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void meshIsWellFormed_data() { AddCharacterRows(); }
    void meshIsWellFormed();
    void solidIsClosed_data() { AddCharacterRows(); }
    void solidIsClosed();
    void frontMatchesGlyph_data();
    void frontMatchesGlyph();
    void sidesFaceOutward_data();
    void sidesFaceOutward();
    void overlappingStrokesCountOnce();
    void pairsLookDifferent_data();
    void pairsLookDifferent();
    void charactersTakeJapaneseForms_data() { AddCharacterRows(); }
    void charactersTakeJapaneseForms();
    void japaneseFormsAreNotChinese_data();
    void japaneseFormsAreNotChinese();
    void textWithoutInkGivesEmptyMesh_data();
    void textWithoutInkGivesEmptyMesh();
    void meshesAreShared();
    void frameMeshIsWellFormed_data();
    void frameMeshIsWellFormed();
    void framesShareTheirMesh();

private:
    QString japaneseFamily_;
};

void TestGlyphMesh::initTestCase() {
    japaneseFamily_ = JapaneseFont::InstallFallback();
    QVERIFY2(!japaneseFamily_.isEmpty(), "no font covering Japanese is installed");
}

void TestGlyphMesh::meshIsWellFormed() {
    QFETCH(QString, text);
    const TGlyphMesh mesh = BuildGlyphMesh(AppFont(), text);

    QVERIFY(mesh.frontVertexCount > 0);
    QVERIFY(mesh.sideVertexCount > 0);
    QCOMPARE(mesh.backVertexCount, mesh.frontVertexCount);
    QCOMPARE(mesh.frontVertexCount % 3, 0);
    QCOMPARE(mesh.sideVertexCount % 6, 0);  // two triangles per wall quad
    QCOMPARE(size_t(mesh.frontVertexCount + mesh.backVertexCount + mesh.sideVertexCount),
             mesh.vertices.size());
    QVERIFY(mesh.inkBox.width() > 0 && mesh.inkBox.height() > 0);

    // The ink box is the glyph's: Qt's bounding rect of the same outline, give or take the
    // flattening of curves.
    const QRectF bounds = GlyphOutline(AppFont(), text).boundingRect();
    QVERIFY2(std::abs(mesh.inkBox.left() - bounds.left()) < 1 &&
                 std::abs(mesh.inkBox.right() - bounds.right()) < 1 &&
                 std::abs(mesh.inkBox.top() - bounds.top()) < 1 &&
                 std::abs(mesh.inkBox.bottom() - bounds.bottom()) < 1,
             qPrintable(QStringLiteral("ink box %1,%2 %3x%4, outline %5,%6 %7x%8")
                            .arg(mesh.inkBox.left())
                            .arg(mesh.inkBox.top())
                            .arg(mesh.inkBox.width())
                            .arg(mesh.inkBox.height())
                            .arg(bounds.left())
                            .arg(bounds.top())
                            .arg(bounds.width())
                            .arg(bounds.height())));

    // The ink box fills [-0.5, 0.5] in x and y exactly; the extrusion fills it in z.
    std::array<float, 3> low{1, 1, 1}, high{-1, -1, -1};
    for (const TGlyphVertex& v : mesh.vertices) {
        const std::array<float, 3> p{v.x, v.y, v.z};
        for (size_t k = 0; k < 3; ++k) {
            low[k] = std::min(low[k], p[k]);
            high[k] = std::max(high[k], p[k]);
        }
    }
    for (size_t k = 0; k < 3; ++k) {
        QCOMPARE(low[k], -0.5f);
        QCOMPARE(high[k], 0.5f);
    }

    MeshChecks::VerifyTrianglesFaceTheirNormals(mesh);
}

// Every edge of every triangle is met, the other way round, by exactly one other triangle:
// the faces and walls close up without holes or T-junctions for light to leak through.
void TestGlyphMesh::solidIsClosed() {
    QFETCH(QString, text);
    const TGlyphMesh mesh = BuildGlyphMesh(AppFont(), text);
    QVERIFY(!mesh.vertices.empty());

    MeshChecks::VerifyClosed(mesh);
}

void TestGlyphMesh::frontMatchesGlyph_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("spacing");
    for (const auto& pair : kPairs) {
        for (const char* moji : pair) QTest::addRow("%s", moji) << Text(moji) << 100;
    }
    QTest::addRow("overlapped %s", kOverlapped) << Text(kOverlapped) << kOverlapSpacingPercent;
}

// The front, filled triangle by triangle, covers what Qt fills for the glyph: no stroke
// lost, none turned inside out, no counter filled in. They may differ only along the edges,
// where the mesh follows chords of the curves.
void TestGlyphMesh::frontMatchesGlyph() {
    QFETCH(QString, text);
    QFETCH(int, spacing);
    const QFont font = AppFont(spacing);
    const TGlyphMesh mesh = BuildGlyphMesh(font, text);
    QVERIFY(mesh.frontVertexCount > 0);
    const QPainterPath outline = GlyphOutline(font, text);

    const int size = 256;
    const TSilhouette reference = TSilhouette::OfOutline(outline, mesh.inkBox, size);
    const TDifference difference = Compare(TSilhouette::OfFront(mesh, size), reference);
    const int inked = reference.InkedCount();
    QVERIFY(inked > size * size / 10);
    QVERIFY2(difference.awayFromEdge == 0,
             qPrintable(QStringLiteral("%1 pixels differ away from the outline's edges")
                            .arg(difference.awayFromEdge)));
    QVERIFY2(
        difference.pixels < inked / 100,
        qPrintable(QStringLiteral("%1 of %2 pixels differ").arg(difference.pixels).arg(inked)));

    // The same, counted in area: the triangles neither overlap nor leave gaps.
    const int fine = 1024;
    const double filledArea = TSilhouette::OfOutline(outline, mesh.inkBox, fine).InkedCount() *
                              mesh.inkBox.width() * mesh.inkBox.height() / (double(fine) * fine);
    const double frontArea = FrontArea(mesh);
    QVERIFY2(
        std::abs(frontArea - filledArea) < 0.01 * filledArea,
        qPrintable(QStringLiteral("front %1 px², filled %2 px²").arg(frontArea).arg(filledArea)));
}

void TestGlyphMesh::sidesFaceOutward_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("spacing");
    QTest::newRow("counters of あ") << Text("あ") << 100;
    QTest::newRow("nested boxes of 回") << Text("回") << 100;
    QTest::newRow("crowded 齋") << Text("齋") << 100;
    QTest::addRow("overlapped %s", kOverlapped) << Text(kOverlapped) << kOverlapSpacingPercent;
}

// Each wall lies flat along z and its normal leaves the glyph: a small step along it from
// the middle of the wall's edge lands outside the filled region, a step against it inside.
// A wall buried where strokes overlap fails both ways.
void TestGlyphMesh::sidesFaceOutward() {
    QFETCH(QString, text);
    QFETCH(int, spacing);
    const QFont font = AppFont(spacing);
    const TGlyphMesh mesh = BuildGlyphMesh(font, text);
    QVERIFY(mesh.sideVertexCount > 0);
    const QPainterPath flat = FlattenedOutline(GlyphOutline(font, text));

    // About a quarter of a pixel of the outline.
    const double step = 0.25 / std::max(mesh.inkBox.width(), mesh.inkBox.height());
    const int begin = mesh.frontVertexCount + mesh.backVertexCount;
    for (int i = begin; i < int(mesh.vertices.size()); i += 6) {
        const TGlyphVertex* quad = &mesh.vertices[size_t(i)];
        for (int k = 0; k < 6; ++k) {
            QCOMPARE(quad[k].nz, 0.0f);
            QCOMPARE(quad[k].nx, quad[0].nx);
            QCOMPARE(quad[k].ny, quad[0].ny);
        }
        // The wall's edge on the front face.
        QCOMPARE(quad[0].z, -0.5f);
        QCOMPARE(quad[1].z, -0.5f);
        const double mx = (double(quad[0].x) + quad[1].x) / 2;
        const double my = (double(quad[0].y) + quad[1].y) / 2;
        const double nx = quad[0].nx, ny = quad[0].ny;
        const QString where =
            QStringLiteral("wall %1 at (%2, %3)").arg((i - begin) / 6).arg(mx).arg(my);
        QVERIFY2(!flat.contains(ToOutline(mesh, mx + step * nx, my + step * ny)),
                 qPrintable(where + QStringLiteral(": outward step stays inside")));
        QVERIFY2(flat.contains(ToOutline(mesh, mx - step * nx, my - step * ny)),
                 qPrintable(where + QStringLiteral(": inward step lands outside")));
    }
}

// Where strokes overlap, the shared part is one solid, counted once.
void TestGlyphMesh::overlappingStrokesCountOnce() {
    const TGlyphMesh single = BuildGlyphMesh(AppFont(), Text("回"));
    const TGlyphMesh both = BuildGlyphMesh(AppFont(kOverlapSpacingPercent), Text(kOverlapped));
    QVERIFY(!single.vertices.empty() && !both.vertices.empty());
    // The second glyph starts before the first one's ink ends, so the strokes do overlap.
    QVERIFY(both.inkBox.width() < 2 * single.inkBox.width() - 10);
    QCOMPARE(both.inkBox.height(), single.inkBox.height());
    const double overlap = 2 * FrontArea(single) - FrontArea(both);
    QVERIFY2(overlap > 0.05 * FrontArea(single),
             qPrintable(QStringLiteral("overlap %1 px²").arg(overlap)));
}

void TestGlyphMesh::pairsLookDifferent_data() {
    QTest::addColumn<QString>("moji1");
    QTest::addColumn<QString>("moji2");
    for (const auto& pair : kPairs) {
        QTest::addRow("%s/%s", pair[0], pair[1]) << Text(pair[0]) << Text(pair[1]);
    }
}

// What the player compares is the two fronts, each stretched over its tile: they must
// differ clearly, not by a few pixels of rounding.
void TestGlyphMesh::pairsLookDifferent() {
    QFETCH(QString, moji1);
    QFETCH(QString, moji2);
    const int size = 128;
    const TSilhouette first = TSilhouette::OfFront(BuildGlyphMesh(AppFont(), moji1), size);
    const TSilhouette second = TSilhouette::OfFront(BuildGlyphMesh(AppFont(), moji2), size);
    QCOMPARE(Dissimilarity(first, TSilhouette::OfFront(BuildGlyphMesh(AppFont(), moji1), size)),
             0.0);
    const double dissimilarity = Dissimilarity(first, second);
    QVERIFY2(dissimilarity > 0.05,
             qPrintable(QStringLiteral("only %1% of the ink differs").arg(100 * dissimilarity)));
}

// With the fallback installed, the application's font shapes every character of the game
// with the Japanese family, and the mesh is exactly the one that family gives.
void TestGlyphMesh::charactersTakeJapaneseForms() {
    QFETCH(QString, text);
    QTextLayout layout(text, AppFont());
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    QCOMPARE(runs.size(), 1);
    QCOMPARE(runs.first().rawFont().familyName(), japaneseFamily_);

    const TGlyphMesh mesh = BuildGlyphMesh(AppFont(), text);
    const TGlyphMesh japanese = BuildGlyphMesh(QFont(japaneseFamily_), text);
    QCOMPARE(mesh.inkBox, japanese.inkBox);
    QVERIFY(SameVertices(mesh, japanese));
}

void TestGlyphMesh::japaneseFormsAreNotChinese_data() {
    QTest::addColumn<QString>("text");
    for (const char* kanji : {"績", "券", "斎"}) QTest::addRow("%s", kanji) << Text(kanji);
}

// The check above only means something where the forms differ: these kanji are drawn
// differently in Japan and in mainland China, and the mesh must show the Japanese one.
void TestGlyphMesh::japaneseFormsAreNotChinese() {
    QFETCH(QString, text);
    const QString chinese = QStringLiteral("Noto Sans CJK SC");
    if (!QFontDatabase::families(QFontDatabase::SimplifiedChinese).contains(chinese)) {
        QSKIP("Noto Sans CJK SC is not installed");
    }
    const int size = 128;
    const TSilhouette mesh = TSilhouette::OfFront(BuildGlyphMesh(AppFont(), text), size);
    const TSilhouette japanese =
        TSilhouette::OfFront(BuildGlyphMesh(QFont(japaneseFamily_), text), size);
    const TSilhouette chineseForm =
        TSilhouette::OfFront(BuildGlyphMesh(QFont(chinese), text), size);
    QCOMPARE(Dissimilarity(mesh, japanese), 0.0);
    QVERIFY(Dissimilarity(mesh, chineseForm) > 0.05);
}

void TestGlyphMesh::textWithoutInkGivesEmptyMesh_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QString();
    QTest::newRow("space") << Text(" ");
    QTest::newRow("ideographic space") << Text("\u3000");
}

void TestGlyphMesh::textWithoutInkGivesEmptyMesh() {
    QFETCH(QString, text);
    for (const TGlyphMesh& mesh :
         {BuildGlyphMesh(AppFont(), text), *SharedGlyphMesh(AppFont(), text)}) {
        QVERIFY(mesh.vertices.empty());
        QCOMPARE(mesh.frontVertexCount, 0);
        QCOMPARE(mesh.backVertexCount, 0);
        QCOMPARE(mesh.sideVertexCount, 0);
        QVERIFY(mesh.inkBox.isEmpty());
    }
}

void TestGlyphMesh::meshesAreShared() {
    const QFont font = AppFont();
    const std::shared_ptr<const TGlyphMesh> seki = SharedGlyphMesh(font, Text("積"));
    QVERIFY(seki);
    QCOMPARE(SharedGlyphMesh(font, Text("積")).get(), seki.get());
    QCOMPARE(SharedGlyphMesh(QFont(font), Text("積")).get(), seki.get());
    QVERIFY(SameVertices(*seki, BuildGlyphMesh(font, Text("積"))));

    const std::shared_ptr<const TGlyphMesh> seki2 = SharedGlyphMesh(font, Text("績"));
    QVERIFY(seki2 && seki2.get() != seki.get());
    QVERIFY(!SameVertices(*seki2, *seki));

    // Another face of the same text is another mesh.
    QFont bold(font);
    bold.setWeight(QFont::Bold);
    const std::shared_ptr<const TGlyphMesh> boldSeki = SharedGlyphMesh(bold, Text("積"));
    QVERIFY(boldSeki && boldSeki.get() != seki.get());

    const std::shared_ptr<const TGlyphMesh> blank = SharedGlyphMesh(font, Text(" "));
    QVERIFY(blank && blank->vertices.empty());
    QCOMPARE(SharedGlyphMesh(font, Text(" ")).get(), blank.get());
}

void TestGlyphMesh::frameMeshIsWellFormed_data() {
    QTest::addColumn<float>("holeWidth");
    QTest::addColumn<float>("holeHeight");
    QTest::newRow("square, thin band") << 0.9f << 0.9f;
    QTest::newRow("wide") << 0.92f << 0.6f;
    QTest::newRow("tall") << 0.5f << 0.8f;
}

void TestGlyphMesh::frameMeshIsWellFormed() {
    QFETCH(float, holeWidth);
    QFETCH(float, holeHeight);
    const TGlyphMesh mesh = BuildFrameMesh(holeWidth, holeHeight);
    // Four quads a face, four walls outside and four round the hole.
    QCOMPARE(mesh.frontVertexCount, 24);
    QCOMPARE(mesh.backVertexCount, 24);
    QCOMPARE(mesh.sideVertexCount, 48);
    QCOMPARE(size_t(mesh.frontVertexCount + mesh.backVertexCount + mesh.sideVertexCount), mesh.vertices.size());
    for (const TGlyphVertex& v : mesh.vertices) {
        QVERIFY(std::abs(v.x) <= 0.5f && std::abs(v.y) <= 0.5f && std::abs(v.z) == 0.5f);
    }
    MeshChecks::VerifyTrianglesFaceTheirNormals(mesh);
    MeshChecks::VerifyClosed(mesh);
    // The band covers the box less the hole, and nothing of the hole: what it frames
    // shows through.
    double area = 0;
    for (int i = 0; i < mesh.frontVertexCount; i += 3) {
        const TGlyphVertex* t = &mesh.vertices[size_t(i)];
        area += std::abs(Cross(Sub(t[1], t[0]), Sub(t[2], t[0]))[2]) / 2;
        const float cx = (t[0].x + t[1].x + t[2].x) / 3, cy = (t[0].y + t[1].y + t[2].y) / 3;
        QVERIFY(std::abs(cx) >= holeWidth / 2 || std::abs(cy) >= holeHeight / 2);
    }
    QVERIFY(std::abs(area - (1 - double(holeWidth) * holeHeight)) < 1e-6);
}

void TestGlyphMesh::framesShareTheirMesh() {
    auto frame = [](float width, float height, float lineWidth) {
        auto made = std::make_unique<TFrame3D>(nullptr);
        made->SetWidth(width);
        made->SetHeight(height);
        made->SetLineWidth(lineWidth);
        return made;
    };
    const auto a = frame(2.5f, 2.5f, 0.1f);
    const auto b = frame(2.5f, 2.5f, 0.1f);
    const auto thicker = frame(2.5f, 2.5f, 0.2f);
    QCOMPARE(a->Mesh().get(), b->Mesh().get());
    QVERIFY(thicker->Mesh().get() != a->Mesh().get());
    // The band keeps its width in the frame's own units: the mesh's hole is the rest.
    QCOMPARE(a->Mesh()->vertices.size(), size_t(96));
    const QVector3D innerCorner = a->MeshMatrix().map(QVector3D(0.5f - 0.1f / 2.5f, 0, 0));
    QVERIFY(std::abs(innerCorner.x() - (1.25f - 0.1f)) < 1e-5f);
    // Resized, it takes the mesh of its new proportions.
    const TGlyphMesh* before = a->Mesh().get();
    a->SetWidth(5);
    QVERIFY(a->Mesh().get() != before);
}

QTEST_MAIN(TestGlyphMesh)
#include "tst_glyphmesh.moc"
