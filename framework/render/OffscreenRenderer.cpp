#include "framework/render/OffscreenRenderer.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>
#include <QWidget>

static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN,
              "the frame's bytes are read back in a 32-bit image's little-endian order");

TOffscreenRenderer::TOffscreenRenderer() = default;

TOffscreenRenderer::~TOffscreenRenderer() { Discard(); }

bool TOffscreenRenderer::MakeContextCurrent(QOpenGLContext& context, QOffscreenSurface& surface) {
    return context.makeCurrent(&surface);
}

const char* TOffscreenRenderer::MakeCurrent() {
    if (!context_) {
        context_ = std::make_unique<QOpenGLContext>();
        context_->setFormat(QSurfaceFormat::defaultFormat());
        surface_ = std::make_unique<QOffscreenSurface>();
        surface_->setFormat(QSurfaceFormat::defaultFormat());
        // A browser's offscreen surface says it is not valid, yet contexts are made
        // current on it; where a surface truly cannot be had, that fails below.
        surface_->create();
        if (!context_->create()) return "no OpenGL context could be made";
    }
    if (!MakeContextCurrent(*context_, *surface_)) return "its OpenGL context could not be made current";
    if (!scene_.Initialize()) return "its shaders could not be built";
    return nullptr;
}

void TOffscreenRenderer::Prepare() {
    // A failure here is told by the frame that needs the context, which tries anew.
    if (MakeCurrent() != nullptr) Discard();
}

void TOffscreenRenderer::Discard() {
    if (context_ && context_->isValid() && MakeContextCurrent(*context_, *surface_)) {
        // GL names belong to the context: freed while it is current, before it goes.
        scene_.Release();
        ReleaseFramebuffer();
        context_->doneCurrent();
    }
    // Where it cannot be made current, the context goes first and takes the names with
    // it.
    Forget();
}

void TOffscreenRenderer::Forget() {
    // The objects that held the context's names then find nothing left to free.
    context_.reset();
    scene_.Release();
    ReleaseFramebuffer();
    surface_.reset();
}

void TOffscreenRenderer::ContextRestored() {
    // The context goes first: freeing each object in the context given back would only
    // name objects it never held. (Qt's vertex arrays still free theirs as it goes, which
    // a browser answers with a warning and nothing else.)
    Forget();
    failureLogged_ = false;
    if (frameLost_) frameLost_();
}

bool TOffscreenRenderer::EnsureFramebuffer(QSize pixelSize) {
    if (framebuffer_ && framebuffer_->size() == pixelSize) return true;
    ReleaseFramebuffer();  // its memory goes before the new one is taken
    framebuffer_ = std::make_unique<QOpenGLFramebufferObject>(pixelSize, QOpenGLFramebufferObject::NoAttachment);
    if (!framebuffer_->isValid()) return false;
    // 16-bit depth, which every OpenGL 3.3 and OpenGL ES 3.0 driver renders to: deep
    // enough here (16 units from the camera a step of depth is 0.004 units, a character
    // is 0.1 deep), and the depth Mesa's software renderer tests fastest.
    QOpenGLFunctions* gl = context_->functions();
    gl->glGenRenderbuffers(1, &depthBuffer_);
    gl->glBindRenderbuffer(GL_RENDERBUFFER, depthBuffer_);
    gl->glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, pixelSize.width(), pixelSize.height());
    gl->glBindRenderbuffer(GL_RENDERBUFFER, 0);
    if (!framebuffer_->bind()) return false;
    gl->glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthBuffer_);
    const bool complete = gl->glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    framebuffer_->release();
    return complete;
}

void TOffscreenRenderer::ReleaseFramebuffer() {
    if (depthBuffer_ != 0 && context_ && QOpenGLContext::currentContext() == context_.get())
        context_->functions()->glDeleteRenderbuffers(1, &depthBuffer_);
    depthBuffer_ = 0;
    framebuffer_.reset();
}

bool TOffscreenRenderer::Fail(QImage& target, QSize size, const QColor& background, const QString& what) {
    if (!failureLogged_) {
        // Every change of the scene tries again, so a lasting failure would otherwise
        // fill the log with the same line.
        qWarning("The 3D view cannot be drawn: %s; it shows its background until OpenGL works",
                 qPrintable(what));
        failureLogged_ = true;
    }
    if (target.size() != size || target.format() != QImage::Format_RGB32) {
        target = QImage(size, QImage::Format_RGB32);
    }
    target.fill(background);
    Discard();
    return false;
}

void TOffscreenRenderer::RequestFrame(QWidget& view, QRect area, const std::function<void()>&) {
    view.update(area);
}

bool TOffscreenRenderer::Render(QImage& target, QSize frameSize, QRect canvas, QRect area, TFmxObject* root,
                                const TCamera* camera, float aspect, const QColor& background) {
    if (canvas.isEmpty()) {
        target = QImage();
        return true;
    }
    // Blue, green, red, alpha bytes: what a little-endian RGB32 image holds, and what
    // the scene renderer leaves in the framebuffer.
    if (target.size() != canvas.size() || target.format() != QImage::Format_RGB32) {
        target = QImage(canvas.size(), QImage::Format_RGB32);
        area = canvas;
    }
    // From here on in the canvas's own pixels.
    area = (area & canvas).translated(-canvas.topLeft());
    if (area.isEmpty()) return true;
    if (const char* problem = MakeCurrent()) {
        return Fail(target, canvas.size(), background, QString::fromLatin1(problem));
    }
    if (!EnsureFramebuffer(canvas.size()) || !framebuffer_->bind()) {
        return Fail(target, canvas.size(), background,
                    QStringLiteral("no framebuffer of %1x%2 pixels could be made")
                        .arg(canvas.width())
                        .arg(canvas.height()));
    }
    // The whole canvas is drawn: a software renderer clears a whole framebuffer far
    // faster than a part of it, and the objects lie within the area anyway. Only the
    // area is read back, straight into its place in the image: its rows and bytes lie
    // as the image's do, so the driver copies them without converting a pixel.
    scene_.Render(root, camera, frameSize, canvas, aspect, background, TFrameLayout::Image);
    QOpenGLFunctions* gl = context_->functions();
    gl->glPixelStorei(GL_PACK_ALIGNMENT, 4);
    gl->glPixelStorei(GL_PACK_ROW_LENGTH, target.bytesPerLine() / 4);
    gl->glReadPixels(area.x(), area.y(), area.width(), area.height(), GL_RGBA, GL_UNSIGNED_BYTE,
                     target.scanLine(area.y()) + area.x() * 4);
    gl->glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    framebuffer_->release();
    Succeeded();
    return true;
}
