#pragma once

#include "framework/scene/GlyphMesh.h"
#include "framework/scene/LightMaterialSource.h"

#include <QColor>
#include <QMatrix4x4>
#include <QOpenGLBuffer>
#include <QOpenGLExtraFunctions>
#include <QOpenGLShaderProgram>
#include <QOpenGLVertexArrayObject>

#include <array>
#include <map>
#include <memory>

class TCamera;
class TFmxObject;

// How a frame lies in the framebuffer it is drawn into.
enum class TFrameLayout {
    // As a QImage holds it, so that reading it back is a plain copy: upside down,
    // because OpenGL keeps the bottom row first, and with red and blue swapped, because
    // an RGBA framebuffer then holds each pixel's bytes in the order blue, green, red,
    // alpha of a 32-bit image (QImage::Format_RGB32).
    Image,
    // As a screen shows it: the right way up, red first.
    Screen,
};

// Draws a scene tree with OpenGL 3.3 or OpenGL ES 3.0: the Phong reflection model with
// one directional light plus a small global ambient level. Each distinct mesh is
// uploaded once and shared by every object that shows it. All calls need the owning
// context current.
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
    // Draws into the bound framebuffer, which is the size of `part`, that part of a
    // frame of `frameSize` pixels (top-left origin), laid out as `layout` says.
    void Render(TFmxObject* root, const TCamera* camera, QSize frameSize, QRect part, float aspect,
                const QColor& background, TFrameLayout layout);
    // Scene to clip space, as Render draws it but the right way up.
    static QMatrix4x4 ViewProjection(const TCamera& camera, float aspect);
    // The shading of every frame, for desktop OpenGL or OpenGL ES (and WebGL 2). Its
    // uniforms: the matrices model, viewProjection and normalMatrix; lightDirection,
    // lightColor, cameraPosition and globalAmbient; the material's ambient, diffuse,
    // specular, emissive and shininess; and blueFirst, which swaps red and blue
    // (TFrameLayout). The browser benchmark's floor page shades with the same source.
    static QByteArray VertexShaderSource(bool openGLES);
    static QByteArray FragmentShaderSource(bool openGLES);

    int UploadedMeshCount() const { return int(meshes_.size()); }

private:
    struct GpuMesh {
        std::shared_ptr<const TGlyphMesh> mesh;  // keeps the vertex ranges valid
        std::unique_ptr<QOpenGLVertexArrayObject> vao;
        QOpenGLBuffer vbo{QOpenGLBuffer::VertexBuffer};
        // One index per corner of the mesh's triangle list, in its order, so its vertex
        // ranges are index ranges too.
        QOpenGLBuffer ibo{QOpenGLBuffer::IndexBuffer};
    };
    struct Uniforms {
        int model, viewProjection, normalMatrix, lightDirection, lightColor, cameraPosition;
        int ambient, diffuse, specular, emissive, shininess, globalAmbient, blueFirst;
    };

    void DrawScene(TFmxObject* root, const TCamera& camera, float aspect, bool image);
    GpuMesh& Upload(const std::shared_ptr<const TGlyphMesh>& mesh);
    void DrawTree(TFmxObject* object, const QMatrix4x4& parentMatrix);
    void UseMaterial(const TLightMaterialSource* material);
    // Draws the faces of a mesh that can show, front, sides and back each with its
    // material.
    void DrawFaces(const TGlyphMesh& mesh, const QMatrix4x4& model,
                   const std::array<const TLightMaterialSource*, 3>& materials);

    bool initialized_ = false;
    std::unique_ptr<QOpenGLShaderProgram> program_;
    Uniforms uniforms_{};
    std::map<const TGlyphMesh*, GpuMesh> meshes_;
    const TLightMaterialSource* currentMaterial_ = nullptr;
    QVector3D eye_;  // where the camera of the frame being drawn stands
    // What objects without a material of their own are drawn with.
    std::unique_ptr<TLightMaterialSource> defaultMaterial_ = std::make_unique<TLightMaterialSource>(nullptr);
};
