#pragma once

#include "framework/render/SceneRenderer.h"

#include <QColor>
#include <QImage>
#include <QRect>
#include <QSize>

#include <functional>
#include <memory>

class QOffscreenSurface;
class QOpenGLContext;
class QOpenGLFramebufferObject;
class TCamera;
class TFmxObject;
class QWidget;

// Draws a scene into an image: its own OpenGL context on an offscreen surface, a
// framebuffer of the image's size, and a read-back into a QImage that any plain widget
// can paint. The window stays an ordinary raster window, so nothing makes the toolkit
// recompose it through OpenGL on every frame, and widgets can lie over the picture.
//
// Only a part of the frame, its canvas, is kept: where the scene's objects can be.
// Everywhere else the frame is its background colour, which needs no memory and no
// drawing.
class TOffscreenRenderer {
public:
    TOffscreenRenderer();
    virtual ~TOffscreenRenderer();
    TOffscreenRenderer(const TOffscreenRenderer&) = delete;
    TOffscreenRenderer& operator=(const TOffscreenRenderer&) = delete;

    // Draws the `area` of a frame of `frameSize` pixels, `root` seen through `camera`,
    // into `target`, which holds the `canvas` part of the frame; the rest of `target`
    // is left alone. `target` is (re)allocated to the canvas's size when its size
    // differs, in a format a widget paints without conversion, and is then drawn whole.
    // Returns whether it drew. Where OpenGL fails (no context, one that cannot be made
    // current, no framebuffer), `target` is filled with `background` instead, the
    // context is let go and the next call makes a new one. The failure is logged once,
    // not again until a frame has been drawn.
    // An empty canvas leaves a null `target`.
    virtual bool Render(QImage& target, QSize frameSize, QRect canvas, QRect area, TFmxObject* root,
                        const TCamera* camera, float aspect, const QColor& background);

    // Has `draw` called, which calls Render, when the `view` can show a new frame of
    // which `area` (logical pixels) changed: here at the view's next paint, which draws
    // what it plans then, so `draw` is not needed.
    virtual void RequestFrame(QWidget& view, QRect area, const std::function<void()>& draw);

    // Makes the context and its shaders ahead of the first frame that needs them.
    void Prepare();

    int UploadedMeshCount() const { return scene_.UploadedMeshCount(); }

    // Has `lost` called where the frame last shown is gone and a whole one must be drawn
    // anew, though nothing in the scene changed to ask for it: the view's Invalidate.
    void SetOnFrameLost(std::function<void()> lost) { frameLost_ = std::move(lost); }

protected:
    // Makes `context` current on `surface`: the one call a lost or broken driver fails
    // first, and where a test stands in such a driver.
    virtual bool MakeContextCurrent(QOpenGLContext& context, QOffscreenSurface& surface);

    // Makes the context current, making it first where there is none, with the scene's
    // shaders built. Returns what went wrong, or null.
    const char* MakeCurrent();
    // Lets the context go with every GL object: freed with the context current where it
    // can be made so, and otherwise taken with the context when it is destroyed.
    void Discard();
    // The driver took the context away and has given it back (a browser gives a page's
    // WebGL context back after its GPU process restarted, say): everything made in it
    // went with it, and the frame shown too. It is all let go with the context that made
    // it, made anew by the next frame, and that frame is asked for whole at once, since a
    // still scene would never ask for one.
    void ContextRestored();
    // A frame that could not be drawn: `target` becomes `size` pixels of `background`,
    // the context goes, and the failure is logged unless it was already.
    bool Fail(QImage& target, QSize size, const QColor& background, const QString& what);
    // A frame was drawn: a failure after it is news again.
    void Succeeded() { failureLogged_ = false; }
    TSceneRenderer& Scene() { return scene_; }

private:
    bool EnsureFramebuffer(QSize pixelSize);
    // Lets the framebuffer and its depth buffer go: the depth buffer's GL name is freed
    // where the context is current, and otherwise goes with the context.
    void ReleaseFramebuffer();
    // Lets the context go first, which takes its GL names with it, then what held them.
    void Forget();

    std::unique_ptr<QOpenGLContext> context_;
    std::unique_ptr<QOffscreenSurface> surface_;
    std::unique_ptr<QOpenGLFramebufferObject> framebuffer_;
    unsigned depthBuffer_ = 0;  // the framebuffer's depth renderbuffer
    TSceneRenderer scene_;
    bool failureLogged_ = false;
    std::function<void()> frameLost_;
};
