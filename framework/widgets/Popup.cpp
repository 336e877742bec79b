#include "framework/widgets/Popup.h"

#include <QApplication>
#include <QLayout>
#include <QMouseEvent>
#include <QWidget>

#include <cmath>

TPopup::TPopup(TFmxObject* owner, QWidget* mainWindow)
    : TFmxObject(owner),
      mainWindow_(mainWindow),
      // A child of the main window, not a window of its own: compositors place and
      // focus new windows as they see fit, but a child goes exactly where it is put,
      // takes the window's style and goes with it.
      bar_(new QWidget(mainWindow)),
      content_(new QWidget(bar_)) {
    bar_->setObjectName(QStringLiteral("PopupBar"));
    bar_->hide();
    qApp->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (open_ && now != nullptr && now->window() == mainWindow_ && !Contains(now)) returnFocus_ = now;
    });
}

TPopup::~TPopup() {
    qApp->removeEventFilter(this);
    delete bar_;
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

bool TPopup::Contains(const QWidget* widget) const {
    return bar_ && widget != nullptr && (widget == bar_ || bar_->isAncestorOf(widget));
}

void TPopup::LayOutContent() {
    if (!bar_) return;
    content_->setGeometry(0, int(std::lround(positionY_)), int(std::lround(width_)),
                          int(std::lround(height_)));
    // No background of its own: only what the contents draw is shown and takes input,
    // and the window stays visible and clickable around them.
    if (QLayout* layout = content_->layout()) layout->activate();
    const QRegion shown = content_->childrenRegion().translated(content_->pos());
    bar_->setMask(shown.isEmpty() ? QRegion(0, 0, 1, 1) : shown);
}

void TPopup::SetIsOpen(bool open) {
    if (open == open_ || !bar_) return;
    open_ = open;
    if (open_) {
        const QPoint topLeft = mainWindow_->mapFromGlobal(
            QPoint(int(std::lround(placement_.left())), int(std::lround(placement_.top()))));
        bar_->setGeometry(QRect(topLeft, QSize(int(std::lround(width_)), int(std::lround(height_)))));
        // Keys stay where they were: a click on the bar takes no focus, only Tab does.
        for (QWidget* widget : bar_->findChildren<QWidget*>()) {
            if (widget->focusPolicy() != Qt::NoFocus) widget->setFocusPolicy(Qt::TabFocus);
        }
        if (!Contains(mainWindow_->focusWidget())) returnFocus_ = mainWindow_->focusWidget();
        LayOutContent();
        bar_->raise();
        bar_->show();
    } else {
        // Hidden with the focus on it, Qt would pass the focus on to whatever follows the
        // bar in the Tab order.
        const bool hadFocus = Contains(mainWindow_->focusWidget());
        bar_->hide();
        if (hadFocus && returnFocus_) returnFocus_->setFocus(Qt::OtherFocusReason);
    }
}

std::optional<TFloatProperty> TPopup::FindFloatProperty(const QString& name) {
    if (name == u"Position.Y") {
        return TFloatProperty{[this] { return positionY_; }, [this](float y) { SetPositionY(y); }};
    }
    return TFmxObject::FindFloatProperty(name);
}

bool TPopup::eventFilter(QObject* watched, QEvent* event) {
    if (!open_) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    const QEvent::Type type = event->type();
    const bool mouse = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
                       type == QEvent::MouseButtonDblClick || type == QEvent::MouseMove;
    if (widget == bar_ && mouse) {
        // What the bar's contents leave stays on the bar: it must not travel on to the
        // window beneath, whose presses would close the bar.
        event->accept();
        return true;
    }
    if (staysOpen_) return false;
    // Only what happens in the main window closes the bar, not presses on the bar.
    if (widget == nullptr || widget->window() != mainWindow_ || Contains(widget)) return false;
    switch (type) {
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
