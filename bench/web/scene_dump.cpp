// Writes what the game's 3D view shows for some stages as JSON, for the browser
// benchmark's floor page (bench/web/floor/), which draws the very same scene with plain
// WebGL: the glyph meshes the game builds, every node of a grid as CreateStage3D leaves
// it (position, angles, orientation, the text's box and materials), the spins it started
// with their random draws, the camera, the light and the materials.
//
// usage: bench_web_scene OUTPUT.json STAGE...     (stage numbers as the game shows them:
//                                                  14 for "Stage14")
// Runs on any Qt platform; scripts/bench-web.sh runs it on "offscreen".

#include "framework/platform/Application.h"
#include "framework/scene/Camera.h"
#include "framework/core/FloatAnimation.h"
#include "framework/scene/JapaneseFont.h"
#include "framework/scene/Light.h"
#include "framework/render/SceneRenderer.h"
#include "framework/scene/Text3D.h"
#include "framework/render/Viewport3D.h"
#include "stage/QelStage.h"
#include "ui/Form1.h"

#include <QApplication>
#include <QFile>

#include <charconv>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {
// Shortest text that reads back as the same float: the page gets the game's numbers
// exactly, in a file the server compresses.
template <class Number>
std::string Num(Number value) {
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    return std::string(buffer, end);
}

std::string List(std::initializer_list<float> values) {
    std::string out = "[";
    for (float v : values) {
        if (out.size() > 1) out += ',';
        out += Num(v);
    }
    return out + ']';
}

std::string Vec(const QVector3D& v) { return List({v.x(), v.y(), v.z()}); }
std::string Rgb(const QColor& c) { return List({float(c.redF()), float(c.greenF()), float(c.blueF())}); }

std::string Matrix(const QMatrix4x4& m) {
    std::string out = "[";
    for (int i = 0; i < 16; ++i) {  // column-major
        if (i > 0) out += ',';
        out += Num(m.constData()[i]);
    }
    return out + ']';
}

// A JSON string: the characters of a mesh, or a shader's source with its line breaks.
std::string Quoted(const QString& text) {
    std::string out = "\"";
    for (const char c : text.toStdString()) {
        if (c == '"' || c == '\\') out += '\\';
        if (c == '\n') {
            out += "\\n";
            continue;
        }
        out += c;
    }
    return out + '"';
}

// Everything the stages share, collected as the grids are walked.
struct Shared {
    std::vector<std::shared_ptr<const TGlyphMesh>> meshes;
    std::vector<QString> meshTexts;
    std::vector<const TLightMaterialSource*> materials;

    int MeshIndex(const TText3D& text) {
        const auto mesh = text.Mesh();
        for (size_t i = 0; i < meshes.size(); ++i)
            if (meshes[i] == mesh) return int(i);
        meshes.push_back(mesh);
        meshTexts.push_back(text.Text());
        return int(meshes.size() - 1);
    }
    int MaterialIndex(const TLightMaterialSource* material) {
        for (size_t i = 0; i < materials.size(); ++i)
            if (materials[i] == material) return int(i);
        materials.push_back(material);
        return int(materials.size() - 1);
    }
};

// One grid: its nodes parents first, and its spins in the order they were started,
// which is the order the animation clock needs (it ticks the last started first).
struct GridWriter {
    Shared& shared;
    std::vector<std::string> nodes, animations;
    bool ok = true;

    void Walk(TFmxObject* object, int parent) {
        auto* control = dynamic_cast<TControl3D*>(object);
        int self = parent;
        if (control != nullptr) {
            self = int(nodes.size());
            const QQuaternion q = control->RotationAngle.Orientation();
            std::string node = "{\"parent\":" + std::to_string(parent) +
                               ",\"position\":" + Vec(control->Position.Point()) +
                               ",\"angles\":" +
                               List({control->RotationAngle.X(), control->RotationAngle.Y(),
                                     control->RotationAngle.Z()}) +
                               ",\"orientation\":" + List({q.scalar(), q.x(), q.y(), q.z()});
            if (auto* text = dynamic_cast<TText3D*>(control)) {
                const QMatrix4x4 box = text->MeshMatrix();
                node += ",\"text\":{\"mesh\":" + std::to_string(shared.MeshIndex(*text)) +
                        ",\"scale\":" + List({box(0, 0), box(1, 1), box(2, 2)}) + ",\"materials\":[" +
                        std::to_string(shared.MaterialIndex(text->MaterialSource())) + "," +
                        std::to_string(shared.MaterialIndex(text->MaterialBackSource())) + "," +
                        std::to_string(shared.MaterialIndex(text->MaterialShaftSource())) + "]}";
            }
            nodes.push_back(node + "}");
        } else if (auto* spin = dynamic_cast<TFloatAnimation*>(object)) {
            Spin(*spin, parent);
        }
        for (int i = 0; i < object->ChildrenCount(); ++i) Walk(object->Children(i), self);
    }

    // The floor plays running, linear, looping turns only: all a stage starts.
    void Spin(const TFloatAnimation& spin, int node) {
        const QString name = spin.PropertyName();
        const int axis = name == u"RotationAngle.X" ? 0 : name == u"RotationAngle.Y" ? 1
                       : name == u"RotationAngle.Z" ? 2 : -1;
        if (axis < 0 || node < 0 || !spin.Running() || !spin.Loop() || spin.AutoReverse() ||
            spin.Interpolation() != TInterpolationType::Linear) {
            std::fprintf(stderr, "bench_web_scene: an animation of %s the floor page cannot play\n",
                         qPrintable(name));
            ok = false;
            return;
        }
        animations.push_back("{\"node\":" + std::to_string(node) + ",\"axis\":" + std::to_string(axis) +
                             ",\"start\":" + Num(spin.StartValue()) + ",\"stop\":" + Num(spin.StopValue()) +
                             ",\"duration\":" + Num(spin.Duration()) +
                             ",\"delay\":" + Num(spin.Delay()) + "}");
    }

    static std::string Join(const std::vector<std::string>& items) {
        std::string out;
        for (const auto& item : items) out += (out.empty() ? "" : ",\n") + item;
        return out;
    }
};

std::string MeshJson(const TGlyphMesh& mesh, const QString& text) {
    std::string out = "{\"text\":" + Quoted(text) + ",\"front\":" + std::to_string(mesh.frontVertexCount) +
                      ",\"back\":" + std::to_string(mesh.backVertexCount) +
                      ",\"side\":" + std::to_string(mesh.sideVertexCount) + ",\"vertices\":[";
    bool first = true;
    for (const TGlyphVertex& v : mesh.vertices) {
        for (float f : {v.x, v.y, v.z, v.nx, v.ny, v.nz}) {
            if (!first) out += ',';
            out += Num(f);
            first = false;
        }
    }
    return out + "]}";
}

std::string MaterialJson(const TLightMaterialSource& m) {
    const QColor emissive = m.Emissive();
    return "{\"ambient\":" + Rgb(m.Ambient()) + ",\"diffuse\":" + Rgb(m.Diffuse()) +
           ",\"specular\":" + Rgb(m.Specular()) +
           ",\"emissive\":" + (emissive.alpha() == 0 ? List({0, 0, 0}) : Rgb(emissive)) +
           ",\"shininess\":" + Num(m.Shininess()) + "}";
}
}  // namespace

int main(int argc, char* argv[]) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: bench_web_scene OUTPUT.json STAGE...\n");
        return 2;
    }
    Application::PrepareGraphics();
    QApplication app(argc, argv);
    // The meshes come from the font the game draws with, as at its start.
    JapaneseFont::InstallFallback();
    auto form = std::make_unique<TForm1>();
    Form1 = form.get();
    TQelStage* model = form->Stage();

    Shared shared;
    std::string stages;
    for (int i = 2; i < argc; ++i) {
        const int number = std::atoi(argv[i]);
        if (number < 1 || number > model->StageLen()) {
            std::fprintf(stderr, "bench_web_scene: no Stage%s\n", argv[i]);
            return 2;
        }
        const TQelStageData& data = model->StageData(number - 1);
        model->CreateStage3D(form->Viewport3D1, number - 1);
        GridWriter grid{shared, {}, {}};
        grid.Walk(model->Dum(), -1);
        if (!grid.ok) return 1;
        stages += std::string(stages.empty() ? "" : ",\n") + "\"" + std::to_string(number) +
                  "\":{\"rows\":" + std::to_string(data.rcount) + ",\"columns\":" + std::to_string(data.ccount) +
                  ",\n\"nodes\":[\n" + GridWriter::Join(grid.nodes) + "],\n\"animations\":[\n" +
                  GridWriter::Join(grid.animations) + "]}";
    }

    const TCamera& camera = *form->Camera1;
    const TLight& light = *form->Light1;
    std::vector<std::string> meshes, materials;
    for (size_t i = 0; i < shared.meshes.size(); ++i) meshes.push_back(MeshJson(*shared.meshes[i], shared.meshTexts[i]));
    for (const auto* material : shared.materials) materials.push_back(MaterialJson(*material));
    const std::string json =
        "{\"background\":" + Rgb(form->Viewport3D1->Color()) +
        ",\n\"camera\":{\"position\":" + Vec(camera.AbsolutePosition()) +
        ",\"fieldOfView\":" + Num(camera.FieldOfView()) + ",\"near\":" + Num(camera.NearPlane()) +
        ",\"far\":" + Num(camera.FarPlane()) + ",\"view\":" + Matrix(camera.ViewMatrix()) + "}" +
        ",\n\"light\":{\"direction\":" + Vec(light.Direction()) + ",\"color\":" + Rgb(light.Color()) + "}" +
        ",\n\"globalAmbient\":" + Num(TSceneRenderer::GlobalAmbient) +
        // The game's own shading, as a browser's WebGL 2 gets it.
        ",\n\"shaders\":{\"vertex\":" + Quoted(TSceneRenderer::VertexShaderSource(true)) +
        ",\"fragment\":" + Quoted(TSceneRenderer::FragmentShaderSource(true)) + "}" +
        ",\n\"materials\":[" + GridWriter::Join(materials) + "]" +
        ",\n\"stages\":{\n" + stages + "}" +
        ",\n\"meshes\":[\n" + GridWriter::Join(meshes) + "]}\n";

    QFile out(QString::fromLocal8Bit(argv[1]));
    if (!out.open(QIODevice::WriteOnly) || out.write(json.data(), qint64(json.size())) != qint64(json.size())) {
        std::fprintf(stderr, "bench_web_scene: cannot write %s\n", argv[1]);
        return 1;
    }
    model->SetDum(nullptr);  // the viewport owns the last grid and frees it with the form
    form.reset();
    Form1 = nullptr;
    return 0;
}
