#pragma once

#include <emscripten/html5_webgl.h>
#include <emscripten/val.h>

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QRectF>

#include <memory>
#include <string>

#include "framework/render/OffscreenRenderer.h"

class QWidget;

// The 3D view's renderer in a browser: each frame is drawn straight into a canvas of
// the page's own, laid over Qt's canvas where the view's objects can be. Qt's
// compositor then has nothing to upload or recompose while the scene moves; the
// browser shows the new frame as it would any canvas's. A change is drawn at once, as a
// page drawing on its own clock would, unless a frame has been drawn since the browser
// last showed one: then it waits for the browser's next animation frame. So a scene
// that changes faster than the screen shows is drawn once a frame shown, and a change
// never waits for an animation frame it need not wait for (waiting cost a tick now and
// then, two ticks falling in one frame). A hidden page draws nothing until shown.
//
// Over Qt's canvas rather than under it: an opaque canvas on top hides what lies
// beneath it, so the browser leaves that part of Qt's canvas out of every frame it
// composes, where a canvas beneath a transparent hole would have the whole of Qt's
// canvas blended over it each frame. Where Qt draws widgets or windows over the view
// (the bar sliding up), the canvas is clipped away so that they show. The view still
// leaves its part of the window transparent: wherever the canvas does not reach, the
// page beneath shows the view's own colour.
//
// The canvas has a WebGL 2 context of its own, which Qt never sees: Qt's context (the
// offscreen one the desktop draws with) stays current in Qt's eyes, so that Qt's GL
// wrappers work, while the GL calls go to the page canvas's context.
//
// The browser may take either WebGL context away (its GPU process restarts, a phone
// puts the page in the background, too many pages hold contexts) and gives it back only
// to a page that cancelled the loss: the renderer cancels that of its own canvas, Qt's
// plugin that of Qt's canvas. While either is lost, frames fail and the view shows its background; once both
// are back, everything is made anew and the view draws its frame again whole.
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
    // Clips the canvas away where Qt draws over the view, at once or at the next
    // animation frame. Placing the canvas clips it anew; anything else that moves over
    // the view or away from it asks for the next frame's.
    void Clip();
    void QueueClip();
    static int AnimationFrame(double time, void* renderer);
    static int ClipFrame(double time, void* renderer);
    static EM_BOOL ContextLost(int eventType, const void* reserved, void* renderer);
    static EM_BOOL ContextBack(int eventType, const void* reserved, void* renderer);
    class CoverWatcher;

    QPointer<QWidget> view_;
    emscripten::val canvas_ = emscripten::val::undefined();
    emscripten::val qtCanvas_ = emscripten::val::undefined();  // where Qt's context is
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE canvasContext_ = 0;
    bool attachTried_ = false;
    QRectF placed_;       // CSS pixels of the page the canvas covers
    QRect placedPixels_;  // the device pixels of the view the canvas covers
    QColor placedBackground_;
    bool shown_ = false;
    long animationFrame_ = 0;  // the requested animation frame, or 0
    std::function<void()> draw_;
    bool drawnThisFrame_ = false;  // since the browser's last animation frame
    bool pending_ = false;         // a change waits for the next animation frame
    std::string clipPath_ = "none";  // the canvas's clip-path as last set
    long clipFrame_ = 0;    // the animation frame requested for Clip, or 0
    std::unique_ptr<QObject> coverWatcher_;
};
