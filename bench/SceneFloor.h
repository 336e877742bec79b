#pragma once

// The floor for the cost of a moving grid: a bare window of the game's shape
// (bench/BareWindows.h) whose 3D view draws the grid of one stage straight to the
// screen, whole, on every tick of a 30 ms clock, with the simplest program that shades
// it with the game's own shading: a vertex buffer a mesh, every face sent and the
// culling left to OpenGL. Nothing else: no widget over the view, no partial redraw, no
// read-back, none of the game's economies in what it sends.
//
// The grid itself (its meshes, placements, materials and spins) is the one the game's
// stage model builds, in a form that is never shown, so that floor and game draw the
// same pixels and turn them the same way.

#include "bench/BareWindows.h"
#include "framework/scene/Camera.h"
#include "framework/scene/Light.h"
#include "framework/render/SceneRenderer.h"
#include "framework/scene/Text3D.h"
#include "framework/render/Viewport3D.h"
#include "stage/QelStage.h"
#include "ui/Form1.h"

#include <QOpenGLBuffer>
#include <QOpenGLExtraFunctions>
#include <QOpenGLShaderProgram>
#include <QOpenGLVertexArrayObject>
#include <QOpenGLWindow>

#include <map>
#include <memory>

namespace Bench {

class SceneGLWindow : public QOpenGLWindow, protected QOpenGLExtraFunctions {
public:
    // Draws the grid under `form`'s stage model, with its camera, light and colour.
    explicit SceneGLWindow(TForm1* form) : form_(form) {}

    ~SceneGLWindow() override {
        makeCurrent();
        meshes_.clear();
        program_.reset();
        doneCurrent();
    }

protected:
    void initializeGL() override {
        initializeOpenGLFunctions();
        program_ = std::make_unique<QOpenGLShaderProgram>();
        const bool es = context()->isOpenGLES();
        program_->addShaderFromSourceCode(QOpenGLShader::Vertex, TSceneRenderer::VertexShaderSource(es));
        program_->addShaderFromSourceCode(QOpenGLShader::Fragment, TSceneRenderer::FragmentShaderSource(es));
        program_->link();
    }

    void paintGL() override {
        const QColor background = form_->Viewport3D1->Color();
        glClearColor(float(background.redF()), float(background.greenF()), float(background.blueF()), 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        if (form_->Stage()->Dum() == nullptr || !program_->isLinked()) return;
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_CULL_FACE);
        program_->bind();
        const TCamera& camera = *form_->Camera1;
        const float aspect = height() > 0 ? float(width()) / float(height()) : 1;
        program_->setUniformValue("viewProjection", camera.ProjectionMatrix(aspect) * camera.ViewMatrix());
        program_->setUniformValue("cameraPosition", camera.AbsolutePosition());
        program_->setUniformValue("lightDirection", form_->Light1->Direction());
        program_->setUniformValue("lightColor", Rgb(form_->Light1->Color()));
        program_->setUniformValue("globalAmbient", TSceneRenderer::GlobalAmbient);
        program_->setUniformValue("blueFirst", false);  // straight to the screen
        Draw(form_->Viewport3D1, QMatrix4x4());
        program_->release();
    }

private:
    struct Mesh {
        QOpenGLVertexArrayObject vao;
        QOpenGLBuffer vertices{QOpenGLBuffer::VertexBuffer};
    };

    static QVector3D Rgb(const QColor& color) {
        return {float(color.redF()), float(color.greenF()), float(color.blueF())};
    }

    void Draw(TFmxObject* object, const QMatrix4x4& parentMatrix) {
        QMatrix4x4 matrix = parentMatrix;
        if (auto* control = dynamic_cast<TControl3D*>(object)) {
            if (!control->Visible()) return;
            matrix = parentMatrix * control->LocalMatrix();
            if (auto* text = dynamic_cast<TText3D*>(control)) DrawText(*text, matrix * text->MeshMatrix());
        }
        for (int i = 0; i < object->ChildrenCount(); ++i) Draw(object->Children(i), matrix);
    }

    void DrawText(const TText3D& text, const QMatrix4x4& model) {
        const std::shared_ptr<const TGlyphMesh> glyph = text.Mesh();
        if (glyph->vertices.empty()) return;
        program_->setUniformValue("model", model);
        program_->setUniformValue("normalMatrix", model.normalMatrix());
        Mesh& mesh = Upload(*glyph);
        mesh.vao.bind();
        const int front = glyph->frontVertexCount, back = glyph->backVertexCount;
        const struct {
            int first, count;
            const TLightMaterialSource* material;
        } faces[3] = {{0, front, text.MaterialSource()},
                      {front, back, text.MaterialBackSource()},
                      {front + back, glyph->sideVertexCount, text.MaterialShaftSource()}};
        for (const auto& face : faces) {
            if (face.count == 0) continue;
            const TLightMaterialSource& material = *face.material;
            program_->setUniformValue("ambient", Rgb(material.Ambient()));
            program_->setUniformValue("diffuse", Rgb(material.Diffuse()));
            program_->setUniformValue("specular", Rgb(material.Specular()));
            const QColor emissive = material.Emissive();
            program_->setUniformValue("emissive", emissive.alpha() == 0 ? QVector3D() : Rgb(emissive));
            program_->setUniformValue("shininess", material.Shininess());
            glDrawArrays(GL_TRIANGLES, face.first, face.count);
        }
        mesh.vao.release();
    }

    Mesh& Upload(const TGlyphMesh& glyph) {
        auto [it, added] = meshes_.try_emplace(&glyph);
        Mesh& mesh = it->second;
        if (!added) return mesh;
        mesh.vao.create();
        mesh.vao.bind();
        mesh.vertices.create();
        mesh.vertices.bind();
        mesh.vertices.allocate(glyph.vertices.data(), int(glyph.vertices.size() * sizeof(TGlyphVertex)));
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(TGlyphVertex), nullptr);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(TGlyphVertex),
                              reinterpret_cast<void*>(3 * sizeof(float)));
        mesh.vao.release();
        return mesh;
    }

    TForm1* form_;
    std::unique_ptr<QOpenGLShaderProgram> program_;
    // The meshes live as long as the grid that uses them, which outlives every frame.
    std::map<const TGlyphMesh*, Mesh> meshes_;
};

// A bare window whose view draws stage index `stage` moving, as the game would show it
// after Start. `form` is the game's form, never shown: it holds the stage model, the
// camera and the light; the caller keeps it alive as long as the window.
inline BareWindow MakeSceneWindow(TForm1* form, int stage) {
    form->Stage()->CreateStage3D(form->Viewport3D1, stage);
    return MakeBareWindowAround(new SceneGLWindow(form));
}

}  // namespace Bench
