#include "framework/render/Viewport3D.h"

#include "framework/platform/Port.h"
#include "framework/scene/Camera.h"
#include "framework/scene/Picking.h"
#include "framework/scene/ScreenBounds.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

TViewport3D::TViewport3D(QWidget* parent) : TViewport3D(parent, nullptr) {}

TViewport3D::TViewport3D(QWidget* parent, std::unique_ptr<TOffscreenRenderer> renderer)
    : QWidget(parent), renderer_(renderer ? std::move(renderer) : Port::MakeViewRenderer(this)) {
    ReceiveSceneChanges();
    // A frame the renderer lost with its context (a browser took it away) is drawn anew.
    renderer_->SetOnFrameLost([this] { Invalidate(); });
    // Every pixel is painted from the frame: nothing beneath needs drawing first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

TViewport3D::~TViewport3D() {
    // Scene objects first, while this is still a viewport they can tell about it.
    DestroyComponents();
}

void TViewport3D::SetCamera(TCamera* camera) {
    camera_ = camera;
    Changed();
}

void TViewport3D::SetColor(const QColor& color) {
    color_ = color;
    stale_ = true;
    Changed();
}

void TViewport3D::SceneChanged() {
    // Building a grid changes hundreds of properties in a row, and one tick turns every
    // character: the frame is drawn once they are all done.
    if (drawQueued_) return;
    drawQueued_ = true;
    QMetaObject::invokeMethod(this, &TViewport3D::DrawChanges, Qt::QueuedConnection);
}

float TViewport3D::Aspect() const { return height() > 0 ? float(width()) / float(height()) : 1.0f; }

QSize TViewport3D::PixelSize() const {
    const qreal ratio = devicePixelRatioF();
    return {qRound(width() * ratio), qRound(height() * ratio)};
}

QRect TViewport3D::PlanFrame() {
    const QSize pixels = PixelSize();
    const QMatrix4x4 viewProjection =
        camera_ ? TSceneRenderer::ViewProjection(*camera_.get(), Aspect()) : QMatrix4x4();
    const QRect bounds = camera_ ? ScreenBounds::Of(this, viewProjection, pixels) : QRect();
    QRect area;
    if (stale_ || pixels != lastSize_) {
        // Everything, as after a resize or on another screen: the canvas starts again
        // from what is there now.
        lastSize_ = pixels;
        canvas_ = bounds;
        area = QRect(QPoint(0, 0), pixels);
    } else {
        // What the last frame's objects covered is cleared, what they cover now is drawn;
        // a canvas too small for them grows and is drawn whole. Objects that leave it
        // are turning or moving: it grows at once to wherever they could turn where
        // they stand, so that a spinning grid grows it once, not a pixel at a time with
        // new frame-sized buffers each time.
        area = bounds | lastBounds_;
        if (!canvas_.contains(bounds)) {
            canvas_ |= bounds | ScreenBounds::Reach(this, viewProjection, pixels);
            area |= canvas_;
        }
    }
    lastBounds_ = bounds;
    stale_ = false;
    planned_ |= area;
    return area;
}

void TViewport3D::DrawPlanned() {
    const QRect area = planned_;
    planned_ = QRect();
    if (area.isEmpty()) return;
    renderFailed_ = false;
    if (!renderer_->Render(frame_, lastSize_, canvas_, area, this, camera_.get(), Aspect(), color_)) {
        // Not a frame: the background shows, and the next change draws everything anew.
        renderFailed_ = true;
        stale_ = true;
        update(Logical(canvas_));
        return;
    }
    ++framesDrawn_;
    if (frame_.isNull() && !canvas_.isEmpty()) {
        emit frameDrawn();  // shown by the renderer itself, not by a paint
    } else {
        freshFrame_ = true;
    }
}

void TViewport3D::DrawChanges() {
    drawQueued_ = false;
    // Not on screen: drawn whole when it is shown.
    if (!isVisible()) {
        stale_ = true;
        return;
    }
    // Only what the change touches is planned here; the frame is drawn when the window
    // paints. Where the screen paces painting (a browser's animation frames, a Wayland
    // compositor's frame callbacks) and ticks come faster than frames are shown, a tick
    // then draws nothing that nobody would see.
    const QRect before = canvas_;
    const QRect area = PlanFrame();
    if (area.isEmpty()) return;
    // Where frames are shown beside the widget rather than painted by it, the widget
    // still paints where they are not.
    if (canvas_ != before) update(Logical(before | canvas_));
    renderer_->RequestFrame(*this, Logical(area), [this] { DrawPlanned(); });
}

QRect TViewport3D::Logical(const QRect& pixels) const {
    const qreal ratio = devicePixelRatioF();
    return QRectF(pixels.x() / ratio, pixels.y() / ratio, pixels.width() / ratio, pixels.height() / ratio)
        .toAlignedRect();
}

void TViewport3D::paintEvent(QPaintEvent* event) {
    // A repaint of what did not change (a bar sliding over it, an uncovered corner)
    // paints the last frame again without drawing a new one. After a failed render it
    // waits for the next change rather than trying again on every repaint.
    if ((stale_ && !renderFailed_) || PixelSize() != lastSize_) PlanFrame();
    DrawPlanned();
    // In device pixels, where the frame and its canvas lie on whole pixels at any
    // device pixel ratio.
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    const qreal ratio = devicePixelRatioF();
    painter.scale(1 / ratio, 1 / ratio);
    QRegion exposed;
    for (const QRect& rect : event->region()) {
        exposed += QRectF(rect.x() * ratio, rect.y() * ratio, rect.width() * ratio, rect.height() * ratio)
                       .toAlignedRect();
    }
    for (const QRect& rect : exposed - canvas_) painter.fillRect(rect, color_);
    if (!frame_.isNull()) {
        painter.drawImage(canvas_.topLeft(), frame_);
    } else {
        // The renderer shows the frame itself, beside the window: a hole is left for it.
        for (const QRect& rect : exposed & canvas_) painter.fillRect(rect, Qt::transparent);
    }
    painter.end();
    if (freshFrame_) {
        freshFrame_ = false;
        emit frameDrawn();
    }
    if (!prepared_) {
        // The first frame is on screen without OpenGL, which an empty view does not
        // need; OpenGL is readied right after it, so that the first scene shows at once.
        prepared_ = true;
        QTimer::singleShot(0, this, [this] { renderer_->Prepare(); });
    }
}

bool TViewport3D::FramePending() const {
    // Hidden, the view draws nothing until it is shown; after a failed render it waits
    // for the next change.
    const bool paintPlans = isVisible() && ((stale_ && !renderFailed_) || PixelSize() != lastSize_);
    return drawQueued_ || !planned_.isEmpty() || paintPlans;
}

void TViewport3D::Invalidate() {
    stale_ = true;
    renderFailed_ = false;
    update();
}

QImage TViewport3D::grabFramebuffer() {
    stale_ = true;
    PlanFrame();
    DrawPlanned();
    update();
    QImage frame(PixelSize().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    frame.fill(color_);
    if (!frame_.isNull()) {
        QPainter painter(&frame);
        painter.drawImage(canvas_.topLeft(), frame_);
    }
    return frame;
}

TControl3D* TViewport3D::ObjectAt(const QPointF& point) const {
    if (!camera_) return nullptr;
    const TRay ray = Picking::RayThroughPoint(*camera_.get(), QSizeF(size()), point);
    return Picking::PickNearest(const_cast<TViewport3D*>(this), ray);
}

QPointF TViewport3D::Project(const QVector3D& scenePoint) const {
    if (!camera_) return {};
    const QVector3D ndc =
        (camera_->ProjectionMatrix(Aspect()) * camera_->ViewMatrix()).map(scenePoint);
    return {(ndc.x() + 1) / 2 * width(), (1 - ndc.y()) / 2 * height()};
}

void TViewport3D::mousePressEvent(QMouseEvent* event) {
    // Only the left button clicks; the press must also start on the same object.
    pressed_ = event->button() == Qt::LeftButton ? ObjectAt(event->position()) : nullptr;
    event->accept();
}

void TViewport3D::mouseDoubleClickEvent(QMouseEvent* event) {
    // The second press of a double click is no click.
    pressed_ = nullptr;
    event->accept();
}

void TViewport3D::mouseReleaseEvent(QMouseEvent* event) {
    TControl3D* hit = ObjectAt(event->position());
    if (event->button() == Qt::LeftButton) {
        TControl3D* pressed = pressed_.get();
        pressed_ = nullptr;
        if (hit != nullptr && hit == pressed) {
            // The handler may rebuild the scene: `hit` is not touched after this.
            hit->Click();
            event->accept();
            return;
        }
    }
    if (hit == nullptr && OnMouseUp) {
        OnMouseUp(this, event->button(), event->modifiers(), float(event->position().x()),
                  float(event->position().y()));
    }
    event->accept();
}
