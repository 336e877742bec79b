#pragma once

// Bare Qt windows of the game's shape, as floors for its costs: borderless and
// maximized, a 169-pixel dark panel on the right and a black 3D view filling the rest,
// which clears to black on every frame. Two ways of putting the 3D view in the window:
//
//  - Container: a QOpenGLWindow in QWidget::createWindowContainer, a native child
//    surface that the window system shows directly. The cheapest Qt offers: the floor.
//  - Widget: a QOpenGLWidget, which makes Qt recompose the whole window through OpenGL
//    on every frame. For reference.

#include <QFrame>
#include <QHBoxLayout>
#include <QOpenGLFunctions>
#include <QOpenGLWidget>
#include <QOpenGLWindow>
#include <QWidget>

#include <functional>
#include <memory>


namespace Bench {

inline void ClearToBlack(QOpenGLContext* context) {
    QOpenGLFunctions* gl = context->functions();
    gl->glClearColor(0, 0, 0, 1);
    gl->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

class BlackGLWindow : public QOpenGLWindow {
protected:
    void paintGL() override { ClearToBlack(context()); }
};

class BlackGLWidget : public QOpenGLWidget {
protected:
    void paintGL() override { ClearToBlack(context()); }
};

struct BareWindow {
    std::unique_ptr<QWidget> window;
    // Asks for the next frame of the 3D view.
    std::function<void()> redraw;
    // Connects `done` to the 3D view's every finished frame.
    std::function<void(std::function<void()> done)> onFrame;
};

// The window around a 3D view: the view on the left, the dark panel on the right.
inline BareWindow MakeBareWindowAround(QWidget* view) {
    BareWindow bare;
    bare.window = std::make_unique<QWidget>();
    bare.window->setWindowFlag(Qt::FramelessWindowHint);
    bare.window->setStyleSheet(QStringLiteral("QFrame#panel { background-color: #1A1A1A; }"));
    auto* row = new QHBoxLayout(bare.window.get());
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(view, 1);
    auto* panel = new QFrame;
    panel->setObjectName(QStringLiteral("panel"));
    panel->setFixedWidth(169);
    row->addWidget(panel);
    return bare;
}

// The window around a QOpenGLWindow in a window container, which then owns it.
inline BareWindow MakeBareWindowAround(QOpenGLWindow* view) {
    BareWindow bare = MakeBareWindowAround(QWidget::createWindowContainer(view));
    bare.redraw = [view] { view->update(); };
    bare.onFrame = [view](std::function<void()> done) {
        QObject::connect(view, &QOpenGLWindow::frameSwapped, view, std::move(done));
    };
    return bare;
}

inline BareWindow MakeBareWindow(bool container) {
    if (container) return MakeBareWindowAround(new BlackGLWindow);
    auto* view = new BlackGLWidget;
    BareWindow bare = MakeBareWindowAround(view);
    bare.redraw = [view] { view->update(); };
    bare.onFrame = [view](std::function<void()> done) {
        QObject::connect(view, &QOpenGLWidget::frameSwapped, view, std::move(done));
    };
    return bare;
}

}  // namespace Bench
