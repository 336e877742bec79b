#include "framework/render/SceneRenderer.h"

#include "framework/scene/Camera.h"
#include "framework/scene/Light.h"
#include "framework/scene/LightMaterialSource.h"
#include "framework/scene/ExtrudedShape3D.h"

#include <QOpenGLContext>

#include <array>
#include <map>

namespace {
// The Phong reflection model, evaluated at the vertices and blended across each
// triangle. A software renderer spends most of a frame per pixel; here the faces are
// flat and the walls straight, so the normal is the same over every triangle and only
// the faint specular term could differ from lighting each pixel.
// Shader bodies in the common ground of GLSL 3.30 and GLSL ES 3.00; the version line
// for the context at hand goes before them (ShaderSource).
const char* const vertexShader = R"(
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
uniform mat4 model;
uniform mat4 viewProjection;
uniform mat3 normalMatrix;
uniform vec3 lightDirection;
uniform vec3 lightColor;
uniform vec3 cameraPosition;
uniform vec3 ambient;
uniform vec3 diffuse;
uniform vec3 specular;
uniform vec3 emissive;
uniform float shininess;
uniform float globalAmbient;
uniform bool blueFirst;
out vec3 shade;
void main() {
    vec4 world = model * vec4(position, 1.0);
    vec3 n = normalize(normalMatrix * normal);
    vec3 toLight = -lightDirection;
    float lambert = max(dot(n, toLight), 0.0);
    float highlight = 0.0;
    if (lambert > 0.0) {
        vec3 toEye = normalize(cameraPosition - world.xyz);
        highlight = pow(max(dot(reflect(-toLight, n), toEye), 0.0), shininess);
    }
    vec3 lit = clamp(emissive + globalAmbient * ambient
                     + lightColor * (diffuse * lambert + specular * highlight), 0.0, 1.0);
    // Swapped here, once a vertex, rather than once a pixel: see TFrameLayout.
    shade = blueFirst ? lit.bgr : lit;
    gl_Position = viewProjection * world;
}
)";

const char* const fragmentShader = R"(
in vec3 shade;
out vec4 fragment;
void main() {
    fragment = vec4(shade, 1.0);
}
)";

QByteArray ShaderSource(const char* body, bool openGLES) {
    return QByteArray(openGLES ? "#version 300 es\nprecision highp float;" : "#version 330 core") +
           body;
}
}  // namespace

QByteArray TSceneRenderer::VertexShaderSource(bool openGLES) {
    return ShaderSource(vertexShader, openGLES);
}
QByteArray TSceneRenderer::FragmentShaderSource(bool openGLES) {
    return ShaderSource(fragmentShader, openGLES);
}

namespace {

QVector3D Rgb(const QColor& color) { return {float(color.redF()), float(color.greenF()), float(color.blueF())}; }

// The light of the scene: the first light found, else a white one from the viewer.
const TLight* FindLight(TFmxObject* object) {
    if (auto* light = dynamic_cast<const TLight*>(object)) return light;
    for (int i = 0; i < object->ChildrenCount(); ++i) {
        if (const TLight* light = FindLight(object->Children(i))) return light;
    }
    return nullptr;
}
}  // namespace

TSceneRenderer::~TSceneRenderer() = default;

bool TSceneRenderer::Initialize() {
    if (initialized_) return true;
    initializeOpenGLFunctions();
    program_ = std::make_unique<QOpenGLShaderProgram>();
    const bool es = QOpenGLContext::currentContext()->isOpenGLES();
    if (!program_->addShaderFromSourceCode(QOpenGLShader::Vertex, VertexShaderSource(es)) ||
        !program_->addShaderFromSourceCode(QOpenGLShader::Fragment, FragmentShaderSource(es)) ||
        !program_->link()) {
        program_.reset();
        return false;
    }
    auto u = [this](const char* name) { return program_->uniformLocation(name); };
    uniforms_ = {u("model"),   u("viewProjection"), u("normalMatrix"), u("lightDirection"),
                 u("lightColor"), u("cameraPosition"), u("ambient"),   u("diffuse"),
                 u("specular"), u("emissive"),       u("shininess"),   u("globalAmbient"),
                 u("blueFirst")};
    initialized_ = true;
    return true;
}

void TSceneRenderer::Release() {
    meshes_.clear();  // the VAOs and buffers free their GL names here
    program_.reset();
    initialized_ = false;
}

TSceneRenderer::GpuMesh& TSceneRenderer::Upload(const std::shared_ptr<const TGlyphMesh>& mesh) {
    auto it = meshes_.find(mesh.get());
    if (it != meshes_.end()) return it->second;
    GpuMesh& gpu = meshes_[mesh.get()];
    gpu.mesh = mesh;
    gpu.vao = std::make_unique<QOpenGLVertexArrayObject>();
    gpu.vao->create();
    QOpenGLVertexArrayObject::Binder binder(gpu.vao.get());
    // The corners that neighbouring triangles share (same place, same normal) become one
    // vertex, lit once per frame: a software renderer runs the vertex shader on the
    // processor, and a flat face's triangles share most of their corners.
    std::vector<TGlyphVertex> vertices;
    std::vector<GLuint> indices;
    indices.reserve(mesh->vertices.size());
    std::map<std::array<float, 6>, GLuint> known;
    auto add = [&](int first, int count) {
        for (int i = first; i < first + count; ++i) {
            const TGlyphVertex& v = mesh->vertices[size_t(i)];
            const auto [it, added] =
                known.try_emplace({v.x, v.y, v.z, v.nx, v.ny, v.nz}, GLuint(vertices.size()));
            if (added) vertices.push_back(v);
            indices.push_back(it->second);
        }
    };
    // Front, sides, back (see DrawFaces): whichever face turns away, the rest is one run.
    add(0, mesh->frontVertexCount);
    add(mesh->frontVertexCount + mesh->backVertexCount, mesh->sideVertexCount);
    add(mesh->frontVertexCount, mesh->backVertexCount);
    gpu.vbo.create();
    gpu.vbo.bind();
    gpu.vbo.allocate(vertices.data(), int(vertices.size() * sizeof(TGlyphVertex)));
    gpu.ibo.create();
    gpu.ibo.bind();  // part of the vertex array's state
    gpu.ibo.allocate(indices.data(), int(indices.size() * sizeof(GLuint)));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(TGlyphVertex), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(TGlyphVertex),
                          reinterpret_cast<void*>(offsetof(TGlyphVertex, nx)));
    gpu.vbo.release();
    return gpu;
}

void TSceneRenderer::UseMaterial(const TLightMaterialSource* material) {
    if (material == nullptr) material = defaultMaterial_.get();
    if (material == currentMaterial_) return;
    currentMaterial_ = material;
    program_->setUniformValue(uniforms_.ambient, Rgb(material->Ambient()));
    program_->setUniformValue(uniforms_.diffuse, Rgb(material->Diffuse()));
    program_->setUniformValue(uniforms_.specular, Rgb(material->Specular()));
    const QColor emissive = material->Emissive();
    program_->setUniformValue(uniforms_.emissive, emissive.alpha() == 0 ? QVector3D() : Rgb(emissive));
    program_->setUniformValue(uniforms_.shininess, material->Shininess());
}

QMatrix4x4 TSceneRenderer::ViewProjection(const TCamera& camera, float aspect) {
    return camera.ProjectionMatrix(aspect) * camera.ViewMatrix();
}

void TSceneRenderer::Render(TFmxObject* root, const TCamera* camera, QSize frameSize, QRect part, float aspect,
                            const QColor& background, TFrameLayout layout) {
    const bool image = layout == TFrameLayout::Image;
    // The framebuffer holds `part` of the frame: the frame's origin lies that far
    // beyond its corner, from the top for an image's rows and from the bottom on screen.
    const int below = image ? part.y() : frameSize.height() - part.y() - part.height();
    glViewport(-part.x(), -below, frameSize.width(), frameSize.height());
    const QColor clear = image ? QColor(background.blue(), background.green(), background.red()) : background;
    glClearColor(float(clear.redF()), float(clear.greenF()), float(clear.blueF()), 1);
    // Any stencil too, which nothing uses: clearing the whole of each depth-stencil
    // pixel is a plain fill, where keeping a part of it would not be.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    if (initialized_ && camera != nullptr && root != nullptr) DrawScene(root, *camera, aspect, image);
}

void TSceneRenderer::DrawScene(TFmxObject* root, const TCamera& camera, float aspect, bool image) {
    glEnable(GL_DEPTH_TEST);
    // Every mesh is a closed solid wound counter-clockwise from outside; drawn upside
    // down, its winding in the framebuffer turns round with it.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(image ? GL_CW : GL_CCW);

    QMatrix4x4 flip;
    if (image) flip.scale(1, -1, 1);
    program_->bind();
    program_->setUniformValue(uniforms_.viewProjection, flip * ViewProjection(camera, aspect));
    program_->setUniformValue(uniforms_.blueFirst, image);
    eye_ = camera.AbsolutePosition();
    program_->setUniformValue(uniforms_.cameraPosition, eye_);
    const TLight* light = FindLight(root);
    program_->setUniformValue(uniforms_.lightDirection,
                              light != nullptr ? light->Direction() : QVector3D(0, 0, 1));
    program_->setUniformValue(uniforms_.lightColor,
                              light != nullptr ? Rgb(light->Color()) : QVector3D(1, 1, 1));
    program_->setUniformValue(uniforms_.globalAmbient, GlobalAmbient);
    currentMaterial_ = nullptr;

    DrawTree(root, QMatrix4x4());
    program_->release();
    // In a browser whose page gives the view no canvas of its own, every context is the
    // page's one WebGL context, which Qt also composes the windows with: it must find
    // the state as it expects it.
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
}

void TSceneRenderer::DrawTree(TFmxObject* object, const QMatrix4x4& parentMatrix) {
    QMatrix4x4 matrix = parentMatrix;
    if (auto* control = dynamic_cast<TControl3D*>(object)) {
        if (!control->Visible()) return;
        matrix = parentMatrix * control->LocalMatrix();
        if (auto* shape = dynamic_cast<TExtrudedShape3D*>(control)) {
            const std::shared_ptr<const TGlyphMesh> mesh = shape->Mesh();
            if (!mesh->vertices.empty()) {
                const QMatrix4x4 model = matrix * shape->MeshMatrix();
                program_->setUniformValue(uniforms_.model, model);
                program_->setUniformValue(uniforms_.normalMatrix, model.normalMatrix());
                GpuMesh& gpu = Upload(mesh);
                QOpenGLVertexArrayObject::Binder binder(gpu.vao.get());
                DrawFaces(*mesh, model,
                          {shape->MaterialSource(), shape->MaterialShaftSource(), shape->MaterialBackSource()});
            }
        }
    }
    for (int i = 0; i < object->ChildrenCount(); ++i) DrawTree(object->Children(i), matrix);
}

void TSceneRenderer::DrawFaces(const TGlyphMesh& mesh, const QMatrix4x4& model,
                               const std::array<const TLightMaterialSource*, 3>& materials) {
    // The front face lies in the mesh's plane z = -0.5 facing -z, the back face in
    // z = +0.5 facing +z. Seen from behind its plane, every triangle of a flat face is
    // culled, so the face is not sent at all: a software renderer would light each of
    // its corners first. A mirroring model matrix turns the windings round, and with
    // them which side is culled.
    bool invertible = false;
    const QVector3D eye = model.inverted(&invertible).map(eye_);
    const float facing = model.determinant() < 0 ? -1.0f : 1.0f;
    // Edge-on, a face covers no pixel whether drawn or not; the slack keeps rounding
    // from dropping one that shows.
    constexpr float slack = 1e-4f;
    struct Run {
        int first, count;
        bool shown;
    };
    const Run runs[3] = {
        {0, mesh.frontVertexCount, !invertible || facing * (-0.5f - eye.z()) > -slack},
        {mesh.frontVertexCount, mesh.sideVertexCount, true},
        {mesh.frontVertexCount + mesh.sideVertexCount, mesh.backVertexCount,
         !invertible || facing * (eye.z() - 0.5f) > -slack}};
    // Neighbouring runs of one material are one draw call, as a character of one colour
    // is: each call costs a software renderer a setup of its own.
    for (size_t i = 0; i < 3;) {
        if (!runs[i].shown || runs[i].count == 0) {
            ++i;
            continue;
        }
        const TLightMaterialSource* material = materials[i];
        const int first = runs[i].first;
        int count = runs[i++].count;
        for (; i < 3 && (runs[i].count == 0 || (runs[i].shown && materials[i] == material)); ++i)
            count += runs[i].count;
        UseMaterial(material);
        glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(qintptr(first) * qintptr(sizeof(GLuint))));
    }
}
