#include "framework/platform/web/BrowserCanvasRenderer.h"

#include "framework/platform/web/BrowserPage.h"
#include "framework/widgets/CoveringWidgets.h"

#include <emscripten/html5.h>

#include <QApplication>
#include <QEvent>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QWidget>
#include <string>

namespace {
// A CSS length to the precision a device pixel needs at any ratio (a third of a CSS
// pixel at ratio 3, which six decimals leave a millionth short), without exponents.
std::string Number(qreal value) { return QString::number(value, 'f', 9).toStdString(); }
std::string Pixels(qreal value) { return Number(value) + "px"; }

std::string Selector(const emscripten::val& canvas) { return "#" + canvas["id"].as<std::string>(); }

// Whether the WebGL context a canvas holds is lost (getContext gives the one it has).
bool ContextIsLost(const emscripten::val& canvas) {
    if (canvas.isUndefined()) return false;
    const emscripten::val context = canvas.call<emscripten::val>("getContext", std::string("webgl2"));
    return !context.isNull() && context.call<bool>("isContextLost");
}

// A CSS clip-path that keeps a canvas of `size` device pixels but for `holes`
// (disjoint rectangles within the canvas, in its device pixels, as a QRegion's are),
// whole where there are none. The path is in CSS pixels, `ratio` device pixels each.
//
// Every hole lies inside the canvas and on its device pixels. Under the even-odd rule a
// hole reaching past the canvas's edge counts as inside the path out there, and
// Chromium then shows a device pixel of the canvas beyond its edge: a hole cut to whole
// CSS pixels from a canvas 707.5 wide put a black line across the bar. A hole edge
// between device pixels would show the canvas half through, blended into the cover's.
std::string ClipPath(QSize size, const QRegion& holes, qreal ratio) {
    if (holes.isEmpty()) return "none";
    auto css = [ratio](int pixels) { return Number(pixels / ratio); };
    std::string path = "path(evenodd, 'M0 0H" + css(size.width()) + "V" + css(size.height()) + "H0Z";
    for (const QRect& hole : holes) {
        path += "M" + css(hole.x()) + " " + css(hole.y()) + "h" + css(hole.width()) + "v" +
                css(hole.height()) + "h" + css(-hole.width()) + "Z";
    }
    return path + "')";
}
}  // namespace

// Asks for the clip again whenever a widget or window may have moved over the view or
// away from it. Its mask may change just after the event, so the clip follows at the
// next animation frame, before the browser shows Qt's new drawing.
class TBrowserCanvasRenderer::CoverWatcher : public QObject {
public:
    explicit CoverWatcher(TBrowserCanvasRenderer* renderer) : renderer_(renderer) {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::Show:
            case QEvent::Hide:
            case QEvent::Move:
            case QEvent::Resize:
            case QEvent::ZOrderChange:
            case QEvent::ParentChange:
                if (watched->isWidgetType()) renderer_->QueueClip();
                break;
            default:
                break;
        }
        return false;
    }

private:
    TBrowserCanvasRenderer* renderer_;
};

TBrowserCanvasRenderer::TBrowserCanvasRenderer(QWidget* view) : view_(view) {}

TBrowserCanvasRenderer::~TBrowserCanvasRenderer() {
    coverWatcher_.reset();
    if (animationFrame_ != 0) emscripten_cancel_animation_frame(animationFrame_);
    if (clipFrame_ != 0) emscripten_cancel_animation_frame(clipFrame_);
    Hide();
    for (const emscripten::val& canvas : {canvas_, qtCanvas_}) {
        if (canvas.isUndefined()) continue;
        const std::string selector = Selector(canvas);
        emscripten_set_webglcontextlost_callback(selector.c_str(), nullptr, EM_FALSE, nullptr);
        emscripten_set_webglcontextrestored_callback(selector.c_str(), nullptr, EM_FALSE, nullptr);
    }
    // The base class frees the GL objects with the canvas's context current.
    Discard();
    if (canvasContext_ != 0) emscripten_webgl_destroy_context(canvasContext_);
}

bool TBrowserCanvasRenderer::Attach() {
    if (attachTried_) return canvasContext_ != 0;
    attachTried_ = true;
    canvas_ = BrowserPage::ViewCanvas();
    if (canvas_.isUndefined()) return false;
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
    const std::string selector = Selector(canvas_);
    canvasContext_ = emscripten_webgl_create_context(selector.c_str(), &attributes);
    if (canvasContext_ <= 0) {
        canvasContext_ = 0;
        qWarning(
            "The page's canvas for the 3D view has no WebGL 2 context: the view is drawn "
            "through Qt's canvas instead");
        return false;
    }
    coverWatcher_ = std::make_unique<CoverWatcher>(this);
    // The loss of the canvas's context is cancelled, so that the browser gives it back;
    // Qt's plugin cancels that of its own canvas, where the context Qt sees as current
    // lives, and the renderer too waits for that one to come back.
    emscripten_set_webglcontextlost_callback(selector.c_str(), this, EM_FALSE, &ContextLost);
    emscripten_set_webglcontextrestored_callback(selector.c_str(), this, EM_FALSE, &ContextBack);
    qtCanvas_ = BrowserPage::QtCanvas();
    if (!qtCanvas_.isUndefined()) {
        emscripten_set_webglcontextrestored_callback(Selector(qtCanvas_).c_str(), this, EM_FALSE,
                                                     &ContextBack);
    }
    return true;
}

EM_BOOL TBrowserCanvasRenderer::ContextLost(int, const void*, void*) {
    // Nothing to do until it is back: every frame fails meanwhile.
    return EM_TRUE;
}

EM_BOOL TBrowserCanvasRenderer::ContextBack(int, const void*, void* renderer) {
    auto* self = static_cast<TBrowserCanvasRenderer*>(renderer);
    if (!ContextIsLost(self->canvas_) && !ContextIsLost(self->qtCanvas_)) self->ContextRestored();
    return EM_TRUE;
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
    // A hidden page gets no animation frames: its change waits for the page to show.
    if (!drawnThisFrame_ && !emscripten::val::global("document")["hidden"].as<bool>()) {
        drawnThisFrame_ = true;
        draw_();
    } else {
        pending_ = true;
    }
    if (animationFrame_ == 0)
        animationFrame_ = emscripten_request_animation_frame(&AnimationFrame, this);
}

int TBrowserCanvasRenderer::AnimationFrame(double, void* renderer) {
    auto* self = static_cast<TBrowserCanvasRenderer*>(renderer);
    self->animationFrame_ = 0;
    self->drawnThisFrame_ = false;
    if (!self->pending_) return 0;
    self->pending_ = false;
    self->drawnThisFrame_ = true;
    // The view plans what to draw and calls Render.
    if (self->draw_) self->draw_();
    // The next frame tells when this one has been shown.
    self->animationFrame_ = emscripten_request_animation_frame(&AnimationFrame, self);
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
    if (pixels.size() != placedPixels_.size()) {
        // Resizing a canvas reallocates its drawing buffer: only when the size changes.
        canvas_.set("width", pixels.width());
        canvas_.set("height", pixels.height());
    }
    // The clip is cut in these pixels: it follows them, even where the CSS box stays (the
    // same box at another ratio).
    const bool moved = pixels != placedPixels_;
    placedPixels_ = pixels;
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
    // Also what moved over the view while the canvas was hidden, which went unheeded.
    if (moved || !shown_) Clip();
    if (!shown_) {
        shown_ = true;
        canvas_.set("hidden", false);
    }
}

void TBrowserCanvasRenderer::Clip() {
    if (view_ == nullptr || placedPixels_.isEmpty()) return;
    // What covers the view, in its device pixels, each rectangle widened to the whole
    // device pixels it touches: at a fractional ratio a cover's edge may end inside one,
    // which the cover then draws over in part, so the canvas gives way all of it.
    const qreal ratio = view_->devicePixelRatioF();
    const QPoint origin = view_->mapToGlobal(QPoint(0, 0));
    QRegion holes;
    for (const QRect& covered : CoveringRegion(*view_)) {
        const QRect local = covered.translated(-origin);
        holes += QRectF(local.x() * ratio, local.y() * ratio, local.width() * ratio,
                        local.height() * ratio)
                     .toAlignedRect();
    }
    holes &= placedPixels_;
    const std::string path =
        ClipPath(placedPixels_.size(), holes.translated(-placedPixels_.topLeft()), ratio);
    if (path == clipPath_) return;
    clipPath_ = path;
    canvas_["style"].set("clipPath", path);
}

void TBrowserCanvasRenderer::QueueClip() {
    if (!shown_ || clipFrame_ != 0) return;
    clipFrame_ = emscripten_request_animation_frame(&ClipFrame, this);
}

int TBrowserCanvasRenderer::ClipFrame(double, void* renderer) {
    auto* self = static_cast<TBrowserCanvasRenderer*>(renderer);
    self->clipFrame_ = 0;
    if (self->shown_) self->Clip();
    return 0;  // once
}

void TBrowserCanvasRenderer::Hide() {
    if (!shown_) return;
    shown_ = false;
    canvas_.set("hidden", true);
}
