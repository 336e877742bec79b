#pragma once

#include "framework/scene/Control3D.h"
#include "framework/core/Events.h"
#include "framework/core/FmxObject.h"
#include "framework/render/OffscreenRenderer.h"

#include <QColor>
#include <QImage>
#include <QWidget>

#include <memory>

class TCamera;

// The 3D view: a plain widget holding a scene tree, drawn through its camera. It draws
// a new frame only when something in the scene changed or its size did, and turns
// mouse input into clicks on the objects under the pointer.
//
// On the desktop, frames are drawn off screen and painted as an image, so the view is
// an ordinary widget: other widgets can lie over it, grab() sees it, and input and
// focus work as anywhere else in the window. A change redraws, reads back and repaints
// only the pixels its objects covered before and cover now, and only where objects can
// be is the picture kept: on a software renderer every pixel counts. In a browser the
// renderer shows that part of the frame itself, in a canvas of the page laid over the
// window's and clipped where widgets lie over the view; the widget leaves its part of
// the window transparent beneath it. The port makes the renderer (Port::MakeViewRenderer).
class TViewport3D : public QWidget, public TFmxObject {
    Q_OBJECT

public:
    explicit TViewport3D(QWidget* parent = nullptr);
    // With a renderer of the caller's, such as a test's whose driver fails on purpose;
    // null for the port's own.
    TViewport3D(QWidget* parent, std::unique_ptr<TOffscreenRenderer> renderer);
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

    // The scene as it stands, drawn now at full device resolution.
    QImage grabFramebuffer();
    // Draws the whole frame again at the next paint, as after a resize.
    void Invalidate();

    // Frames drawn so far, to prove that nothing is drawn while nothing changes. A
    // render that failed drew no frame.
    long FramesDrawn() const { return framesDrawn_; }
    // Whether a frame is still to come for what has happened so far: a change not yet
    // planned, a planned part not yet drawn, or a new size not yet drawn at. Until it has
    // come, a count of the frames drawn says nothing of what the next tick draws.
    bool FramePending() const;
    int UploadedMeshCount() const { return renderer_->UploadedMeshCount(); }

signals:
    // A newly drawn frame has been painted into the window, or shown by the renderer.
    void frameDrawn();

protected:
    void SceneChanged() override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    float Aspect() const;
    QSize PixelSize() const;
    // Works out what changed since the last frame, or everything when the whole frame is
    // stale, adds it to what the next frame draws, and returns those device pixels.
    QRect PlanFrame();
    // Draws the planned part of the frame.
    void DrawPlanned();
    void DrawChanges();
    QRect Logical(const QRect& pixels) const;

    TWeak<TCamera> camera_;
    QColor color_{Qt::black};
    std::unique_ptr<TOffscreenRenderer> renderer_;
    QImage frame_;      // the canvas part of the last frame, null where the renderer shows
                        // it itself; elsewhere the frame is all Color()
    QRect canvas_;      // device pixels objects covered, or could turn into, since the last
                        // whole frame
    QRect lastBounds_;  // device pixels the last frame's objects could cover
    QRect planned_;     // device pixels the next frame draws
    TWeak<TControl3D> pressed_;
    long framesDrawn_ = 0;
    QSize lastSize_;          // device pixels of the view at the last whole frame
    bool stale_ = true;       // the whole frame must be drawn again
    bool renderFailed_ = false;  // the last try failed: only a change tries again
    bool drawQueued_ = false;
    bool freshFrame_ = false;  // drawn and not yet painted
    bool prepared_ = false;    // OpenGL readied after the first paint
};
