#include "framework/Viewport3D.h"

#include "framework/Camera.h"
#include "framework/Picking.h"

#include <QMouseEvent>
#include <QOpenGLContext>

TViewport3D::TViewport3D(QWidget* parent) : QOpenGLWidget(parent) {
    // Software rendering is common on the machines this runs on; multisampling would
    // multiply its cost for little gain on large glyphs.
    ReceiveSceneChanges();
    QSurfaceFormat surface = format();
    surface.setSamples(0);
    setFormat(surface);
}

TViewport3D::~TViewport3D() {
    // Scene objects first, while this is still a viewport they can tell about it.
    DestroyComponents();
    // QOpenGLWidget destroys its context after this destructor has run; by then the
    // slot below must no longer be connected.
    QObject::disconnect(contextConnection_);
    ReleaseGL();
}

void TViewport3D::ReleaseGL() {
    if (context() == nullptr) return;
    makeCurrent();
    renderer_.Release();
    doneCurrent();
}

void TViewport3D::SetCamera(TCamera* camera) {
    camera_ = camera;
    Changed();
}

void TViewport3D::SetColor(const QColor& color) {
    color_ = color;
    Changed();
}

void TViewport3D::SceneChanged() {
    // Building a grid changes hundreds of properties in a row; one request covers them.
    if (updatePending_) return;
    updatePending_ = true;
    update();
}

void TViewport3D::initializeGL() {
    // The context can be replaced (the widget moved to another window): let the old
    // GL objects go with it.
    QObject::disconnect(contextConnection_);
    contextConnection_ =
        connect(context(), &QOpenGLContext::aboutToBeDestroyed, this, &TViewport3D::ReleaseGL);
    renderer_.Initialize();
}

float TViewport3D::Aspect() const { return height() > 0 ? float(width()) / float(height()) : 1.0f; }

void TViewport3D::paintGL() {
    updatePending_ = false;
    ++framesDrawn_;
    const qreal ratio = devicePixelRatioF();
    renderer_.Render(this, camera_.get(), QSize(int(width() * ratio), int(height() * ratio)), Aspect(),
                     color_);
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
