#pragma once

#include <emscripten/html5_webgl.h>
#include <emscripten/val.h>

#include <QColor>
#include <QPointer>
#include <QRectF>

#include "framework/OffscreenRenderer.h"

class QWidget;

// The 3D view's renderer in a browser: each frame is drawn straight into a canvas of
// the page's own, laid under Qt's canvas where the view's objects can be, and the view
// leaves that part of its window transparent. Qt's compositor then has nothing to
// upload or recompose while the scene moves; the browser shows the new frame as it
// would any canvas's. Frames are drawn at the browser's animation frames, so a scene
// that changes faster than the screen shows is drawn once a frame shown.
//
// The canvas has a WebGL 2 context of its own, which Qt never sees: Qt's context (the
// offscreen one the desktop draws with) stays current in Qt's eyes, so that Qt's GL
// wrappers work, while the GL calls go to the page canvas's context.
//
// A page without such a canvas (not the game's own page) gets the desktop's way:
// frames read back and painted by the view.
class TBrowserCanvasRenderer : public TOffscreenRenderer {
public:
    explicit TBrowserCanvasRenderer(QWidget* view);
    ~TBrowserCanvasRenderer() override;

    bool Render(QImage& target, QSize frameSize, QRect canvas, QRect area, TFmxObject* root,
                const TCamera* camera, float aspect, const QColor& background) override;
    void RequestFrame(QWidget& view, QRect area, const std::function<void()>& draw) override;

protected:
    bool MakeContextCurrent(QOpenGLContext& context, QOffscreenSurface& surface) override;

private:
    // Finds the page's canvas and makes its context, once. False where the page has no
    // canvas for the view or its context cannot be made.
    bool Attach();
    // Shows the canvas over `pixels` of the view, in device pixels of the view, on the
    // view's `background`.
    void Place(QRect pixels, const QColor& background);
    void Hide();
    static int AnimationFrame(double time, void* renderer);

    QPointer<QWidget> view_;
    emscripten::val canvas_ = emscripten::val::undefined();
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE canvasContext_ = 0;
    bool attachTried_ = false;
    QRectF placed_;       // CSS pixels of the page the canvas covers
    QSize placedPixels_;  // the canvas's own size, in device pixels
    QColor placedBackground_;
    bool shown_ = false;
    long animationFrame_ = 0;  // the requested animation frame, or 0
    std::function<void()> draw_;
};
