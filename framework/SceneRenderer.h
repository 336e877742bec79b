#pragma once

#include "framework/GlyphMesh.h"
#include "framework/LightMaterialSource.h"

#include <QColor>
#include <QMatrix4x4>
#include <QOpenGLBuffer>
#include <QOpenGLExtraFunctions>
#include <QOpenGLShaderProgram>
#include <QOpenGLVertexArrayObject>

#include <map>
#include <memory>

class TCamera;
class TFmxObject;

// Draws a scene tree with OpenGL 3.3: Phong shading from one directional light plus a
// small global ambient level. Each distinct mesh is uploaded once and shared by every
// object that shows it. All calls need the owning widget's context current.
class TSceneRenderer : protected QOpenGLExtraFunctions {
public:
    static constexpr float GlobalAmbient = 0.25f;

    TSceneRenderer() = default;
    ~TSceneRenderer();
    TSceneRenderer(const TSceneRenderer&) = delete;
    TSceneRenderer& operator=(const TSceneRenderer&) = delete;

    bool Initialize();
    // Frees every GL object; call with the context current, before it goes away.
    void Release();
    void Render(TFmxObject* root, const TCamera* camera, QSize pixelSize, float aspect,
                const QColor& background);

    int UploadedMeshCount() const { return int(meshes_.size()); }

private:
    struct GpuMesh {
        std::shared_ptr<const TGlyphMesh> mesh;  // keeps the vertex ranges valid
        std::unique_ptr<QOpenGLVertexArrayObject> vao;
        QOpenGLBuffer vbo{QOpenGLBuffer::VertexBuffer};
    };
    struct Uniforms {
        int model, viewProjection, normalMatrix, lightDirection, lightColor, cameraPosition;
        int ambient, diffuse, specular, emissive, shininess, globalAmbient;
    };

    GpuMesh& Upload(const std::shared_ptr<const TGlyphMesh>& mesh);
    void DrawTree(TFmxObject* object, const QMatrix4x4& parentMatrix);
    void UseMaterial(const TLightMaterialSource* material);

    bool initialized_ = false;
    std::unique_ptr<QOpenGLShaderProgram> program_;
    Uniforms uniforms_{};
    std::map<const TGlyphMesh*, GpuMesh> meshes_;
    const TLightMaterialSource* currentMaterial_ = nullptr;
    std::unique_ptr<TLightMaterialSource> defaultMaterial_;
};
