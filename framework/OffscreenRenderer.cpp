#include "framework/OffscreenRenderer.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>

TOffscreenRenderer::TOffscreenRenderer() = default;

TOffscreenRenderer::~TOffscreenRenderer() {
    // GL names belong to the context: free them while it is current, before it goes.
    if (context_ && MakeCurrent()) {
        scene_.Release();
        framebuffer_.reset();
        context_->doneCurrent();
    }
}

bool TOffscreenRenderer::MakeCurrent() {
    if (failed_) return false;
    if (!context_) {
        context_ = std::make_unique<QOpenGLContext>();
        context_->setFormat(QSurfaceFormat::defaultFormat());
        surface_ = std::make_unique<QOffscreenSurface>();
        surface_->setFormat(QSurfaceFormat::defaultFormat());
        surface_->create();
        if (!context_->create() || !surface_->isValid()) {
            failed_ = true;
            return false;
        }
    }
    if (!context_->makeCurrent(surface_.get())) {
        failed_ = true;
        return false;
    }
    if (!scene_.Initialize()) failed_ = true;
    return !failed_;
}

void TOffscreenRenderer::EnsureFramebuffer(QSize pixelSize) {
    if (framebuffer_ && framebuffer_->size() == pixelSize) return;
    framebuffer_.reset();  // its memory goes before the new one is taken
    framebuffer_ = std::make_unique<QOpenGLFramebufferObject>(
        pixelSize, QOpenGLFramebufferObject::Depth);
}

void TOffscreenRenderer::Render(QImage& target, QSize frameSize, QRect canvas, QRect area, TFmxObject* root,
                                const TCamera* camera, float aspect, const QColor& background) {
    if (canvas.isEmpty()) return;
    // Blue, green, red, alpha bytes: what a little-endian RGB32 image holds, and an
    // order OpenGL hands back without converting.
    if (target.size() != canvas.size() || target.format() != QImage::Format_RGB32) {
        target = QImage(canvas.size(), QImage::Format_RGB32);
        area = canvas;
    }
    // From here on in the canvas's own pixels.
    area = (area & canvas).translated(-canvas.topLeft());
    if (area.isEmpty()) return;
    if (!MakeCurrent()) {
        target.fill(background);
        return;
    }
    EnsureFramebuffer(canvas.size());
    framebuffer_->bind();
    // The whole canvas is drawn: a software renderer clears a whole framebuffer far
    // faster than a part of it, and the objects lie within the area anyway. Only the
    // area is read back. Drawn upside down, framebuffer rows are image rows: the area
    // reads straight into its place in the image.
    scene_.Render(root, camera, frameSize, canvas.topLeft(), aspect, background);
    QOpenGLFunctions* gl = context_->functions();
    gl->glPixelStorei(GL_PACK_ALIGNMENT, 4);
    gl->glPixelStorei(GL_PACK_ROW_LENGTH, target.bytesPerLine() / 4);
    gl->glReadPixels(area.x(), area.y(), area.width(), area.height(), GL_BGRA, GL_UNSIGNED_BYTE,
                     target.scanLine(area.y()) + area.x() * 4);
    gl->glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    framebuffer_->release();
}
