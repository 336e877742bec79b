#include "framework/Popup.h"

#include <QApplication>
#include <QLayout>
#include <QMouseEvent>
#include <QWidget>

#include <cmath>

TPopup::TPopup(TFmxObject* owner, QWidget* mainWindow)
    : TFmxObject(owner),
      mainWindow_(mainWindow),
      // A child window of the main window: it takes the main window's style and goes
      // with it, and window managers keep a tool window above its parent.
      window_(new QWidget(mainWindow, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                                          Qt::WindowDoesNotAcceptFocus)),
      content_(new QWidget(window_)) {
    window_->setObjectName(QStringLiteral("PopupWindow"));
    window_->setAttribute(Qt::WA_ShowWithoutActivating);
    window_->setFocusPolicy(Qt::NoFocus);
    qApp->installEventFilter(this);
}

TPopup::~TPopup() {
    qApp->removeEventFilter(this);
    delete window_;
}

void TPopup::SetWidth(float width) {
    width_ = width;
    LayOutContent();
}

void TPopup::SetHeight(float height) {
    height_ = height;
    LayOutContent();
}

void TPopup::SetPositionY(float y) {
    positionY_ = y;
    LayOutContent();
}

void TPopup::LayOutContent() {
    if (!window_) return;
    content_->setGeometry(0, int(std::lround(positionY_)), int(std::lround(width_)),
                          int(std::lround(height_)));
    // No background of its own: the window shows only what its contents draw, and the
    // main window stays visible around them, with or without a compositing manager.
    if (QLayout* layout = content_->layout()) layout->activate();
    const QRegion shown = content_->childrenRegion().translated(content_->pos());
    window_->setMask(shown.isEmpty() ? QRegion(0, 0, 1, 1) : shown);
}

void TPopup::SetIsOpen(bool open) {
    if (open == open_) return;
    open_ = open;
    if (open_) {
        window_->setGeometry(int(std::lround(placement_.left())), int(std::lround(placement_.top())),
                             int(std::lround(width_)), int(std::lround(height_)));
        LayOutContent();
        window_->show();
        window_->raise();
    } else {
        window_->hide();
    }
}

std::optional<TFloatProperty> TPopup::FindFloatProperty(const QString& name) {
    if (name == u"Position.Y") {
        return TFloatProperty{[this] { return positionY_; }, [this](float y) { SetPositionY(y); }};
    }
    return TFmxObject::FindFloatProperty(name);
}

bool TPopup::eventFilter(QObject* watched, QEvent* event) {
    if (!open_ || staysOpen_) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    // Only what happens in the main window closes the bar, not presses on the bar.
    if (widget == nullptr || widget->window() != mainWindow_) return false;
    switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
                // The press does its work first (a click on Start, on a character).
                QMetaObject::invokeMethod(this, [this] { SetIsOpen(false); }, Qt::QueuedConnection);
            } else {
                SetIsOpen(false);
            }
            break;
        case QEvent::WindowDeactivate:
        case QEvent::Move:
        case QEvent::Resize:
            if (watched == mainWindow_) SetIsOpen(false);
            break;
        default:
            break;
    }
    return false;
}
