#include "framework/BrowserCanvasRenderer.h"

#include <emscripten/html5.h>

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QWidget>
#include <string>

namespace {
emscripten::val Page() { return emscripten::val::global("mojiPage"); }

bool Is(const emscripten::val& value, const char* type) {
    return value.typeOf().as<std::string>() == type;
}

std::string Pixels(qreal value) { return std::to_string(value) + "px"; }
}  // namespace

TBrowserCanvasRenderer::TBrowserCanvasRenderer(QWidget* view) : view_(view) {}

TBrowserCanvasRenderer::~TBrowserCanvasRenderer() {
    if (animationFrame_ != 0) emscripten_cancel_animation_frame(animationFrame_);
    Hide();
    // The base class frees the GL objects with the canvas's context current.
    Discard();
    if (canvasContext_ != 0) emscripten_webgl_destroy_context(canvasContext_);
}

bool TBrowserCanvasRenderer::Attach() {
    if (attachTried_) return canvasContext_ != 0;
    attachTried_ = true;
    const emscripten::val page = Page();
    if (!Is(page, "object") || !Is(page["viewCanvas"], "function")) return false;
    canvas_ = page.call<emscripten::val>("viewCanvas");
    if (!Is(canvas_, "object")) return false;
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    // Opaque, and drawn as the desktop draws it off screen: without multisampling,
    // which a software WebGL would pay for on every pixel.
    attributes.alpha = false;
    attributes.antialias = false;
    attributes.depth = true;
    attributes.stencil = false;  // nothing uses one
    attributes.premultipliedAlpha = false;
    // Each frame is drawn whole, so the browser may hand the drawn buffer over rather
    // than copy it.
    attributes.preserveDrawingBuffer = false;
    attributes.powerPreference = EM_WEBGL_POWER_PREFERENCE_HIGH_PERFORMANCE;
    const std::string selector = "#" + canvas_["id"].as<std::string>();
    canvasContext_ = emscripten_webgl_create_context(selector.c_str(), &attributes);
    if (canvasContext_ <= 0) {
        canvasContext_ = 0;
        qWarning(
            "The page's canvas for the 3D view has no WebGL 2 context: the view is drawn "
            "through Qt's canvas instead");
        return false;
    }
    return true;
}

bool TBrowserCanvasRenderer::MakeContextCurrent(QOpenGLContext& context,
                                                QOffscreenSurface& surface) {
    if (!context.makeCurrent(&surface)) return false;
    if (!Attach()) return true;
    if (emscripten_is_webgl_context_lost(canvasContext_)) return false;
    return emscripten_webgl_make_context_current(canvasContext_) == EMSCRIPTEN_RESULT_SUCCESS;
}

void TBrowserCanvasRenderer::RequestFrame(QWidget& view, QRect area,
                                          const std::function<void()>& draw) {
    if (!Attach()) {
        TOffscreenRenderer::RequestFrame(view, area, draw);
        return;
    }
    draw_ = draw;
    if (animationFrame_ == 0)
        animationFrame_ = emscripten_request_animation_frame(&AnimationFrame, this);
}

int TBrowserCanvasRenderer::AnimationFrame(double, void* renderer) {
    auto* self = static_cast<TBrowserCanvasRenderer*>(renderer);
    self->animationFrame_ = 0;
    // The view plans what to draw and calls Render.
    if (self->draw_) self->draw_();
    return 0;  // once
}

bool TBrowserCanvasRenderer::Render(QImage& target, QSize frameSize, QRect canvas, QRect area,
                                    TFmxObject* root, const TCamera* camera, float aspect,
                                    const QColor& background) {
    if (!Attach())
        return TOffscreenRenderer::Render(target, frameSize, canvas, area, root, camera, aspect,
                                          background);
    if (canvas.isEmpty() || view_ == nullptr) {
        target = QImage();
        Hide();
        return true;
    }
    // The page's WebGL context that was current (Qt's) is current again afterwards, so
    // that whatever Qt draws next goes where Qt expects, even without asking for it.
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE qtContext = emscripten_webgl_get_current_context();
    const char* problem = MakeCurrent();
    if (problem != nullptr) {
        Hide();
        if (qtContext != 0) emscripten_webgl_make_context_current(qtContext);
        return Fail(target, canvas.size(), background, QString::fromLatin1(problem));
    }
    target = QImage();  // nothing for the view to paint there: the canvas shows the frame
    Place(canvas, background);
    // Into the canvas itself (its context binds no framebuffer of its own), whole: the
    // browser shows a new drawing buffer each time.
    Scene().Render(root, camera, frameSize, canvas, aspect, background, TFrameLayout::Screen);
    if (qtContext != 0) emscripten_webgl_make_context_current(qtContext);
    Succeeded();
    return true;
}

void TBrowserCanvasRenderer::Place(QRect pixels, const QColor& background) {
    if (pixels.size() != placedPixels_) {
        // Resizing a canvas reallocates its drawing buffer: only when the size changes.
        placedPixels_ = pixels.size();
        canvas_.set("width", pixels.width());
        canvas_.set("height", pixels.height());
    }
    emscripten::val style = canvas_["style"];
    if (background != placedBackground_) {
        // Beneath the canvas too: where the browser puts the canvas's edge a device pixel
        // off the window's hole (a position of half a CSS pixel), the hole shows the
        // view's own colour rather than the page's.
        placedBackground_ = background;
        canvas_["parentNode"]["style"].set("backgroundColor", background.name().toStdString());
    }
    // The page's canvases share their origin: Qt's covers the page from its top-left
    // corner, which is where Qt's screen begins.
    const qreal ratio = view_->devicePixelRatioF();
    const QPointF origin = view_->mapToGlobal(QPointF(0, 0));
    const QRectF css(origin.x() + pixels.x() / ratio, origin.y() + pixels.y() / ratio,
                     pixels.width() / ratio, pixels.height() / ratio);
    if (css != placed_) {
        placed_ = css;
        style.set("left", Pixels(css.x()));
        style.set("top", Pixels(css.y()));
        style.set("width", Pixels(css.width()));
        style.set("height", Pixels(css.height()));
    }
    if (!shown_) {
        shown_ = true;
        canvas_.set("hidden", false);
    }
}

void TBrowserCanvasRenderer::Hide() {
    if (!shown_) return;
    shown_ = false;
    canvas_.set("hidden", true);
}
