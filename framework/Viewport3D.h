#pragma once

#include "framework/Control3D.h"
#include "framework/Events.h"
#include "framework/FmxObject.h"
#include "framework/SceneRenderer.h"

#include <QColor>
#include <QOpenGLWidget>

class TCamera;

// The 3D view: a widget holding a scene tree, drawn through its camera. It draws only
// when something in the scene changed, and turns mouse input into clicks on the
// objects under the pointer.
class TViewport3D : public QOpenGLWidget, public TFmxObject {
    Q_OBJECT

public:
    explicit TViewport3D(QWidget* parent = nullptr);
    ~TViewport3D() override;

    TCamera* Camera() const { return camera_.get(); }
    void SetCamera(TCamera* camera);
    QColor Color() const { return color_; }
    void SetColor(const QColor& color);

    // Raised on a button release where no object is hit.
    TMouseEvent OnMouseUp;

    // The hit-testing object under a point in logical pixels, or null.
    TControl3D* ObjectAt(const QPointF& point) const;
    // Where a scene point shows, in logical pixels.
    QPointF Project(const QVector3D& scenePoint) const;

    bool IsRooted() const override { return true; }

    // Frames drawn so far, to prove that nothing is drawn while nothing changes.
    long FramesDrawn() const { return framesDrawn_; }
    int UploadedMeshCount() const { return renderer_.UploadedMeshCount(); }

protected:
    void SceneChanged() override;
    void initializeGL() override;
    void paintGL() override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void ReleaseGL();
    float Aspect() const;

    TWeak<TCamera> camera_;
    QColor color_{Qt::black};
    TSceneRenderer renderer_;
    TWeak<TControl3D> pressed_;
    long framesDrawn_ = 0;
    bool updatePending_ = false;
    QMetaObject::Connection contextConnection_;
};
