#include "framework/widgets/Controls.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QStyleOption>
#include <QStyleOptionButton>
#include <QStylePainter>

#include <cmath>
#include <utility>

TLayout::TLayout(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

TPanel::TPanel(QWidget* parent) : QFrame(parent) {}

void TPanel::mousePressEvent(QMouseEvent* event) { event->accept(); }

void TPanel::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    if (OnMouseUp) {
        OnMouseUp(this, event->button(), event->modifiers(), float(event->position().x()),
                  float(event->position().y()));
    }
}

TLabel::TLabel(QWidget* parent) : QLabel(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setWordWrap(true);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

TButton::TButton(QWidget* parent) : QPushButton(parent) {}

void TButton::SetIconAbove(std::function<QIcon()> make, int iconSize) {
    makeIconAbove_ = std::move(make);
    iconAbove_ = QIcon();
    iconSize_ = iconSize;
    update();
}

namespace {
// Other buttons than the left one stop at a button, pressing nothing.
bool TakenUnlessLeft(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) return false;
    event->accept();
    return true;
}
}  // namespace

void TButton::mousePressEvent(QMouseEvent* event) {
    if (!TakenUnlessLeft(event)) QPushButton::mousePressEvent(event);
}

void TButton::mouseReleaseEvent(QMouseEvent* event) {
    if (!TakenUnlessLeft(event)) QPushButton::mouseReleaseEvent(event);
}

void TButton::mouseDoubleClickEvent(QMouseEvent* event) {
    if (!TakenUnlessLeft(event)) QPushButton::mouseDoubleClickEvent(event);
}

void TButton::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Escape:
            // Qt's button takes Escape to cancel a held press, which would keep it from
            // the window, where it opens and closes the menu bar.
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down:
            // Qt's button moves the focus to a neighbour with the arrows; here they move
            // the cursor over the grid, from whichever control has the focus.
            event->ignore();
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Outside a dialog Qt's button leaves Enter alone; here it presses, as Space
            // does. A held key clicks once.
            if (!event->isAutoRepeat()) {
                const QScopedValueRollback<bool> byKey(keyClick_, true);
                click();
            }
            event->accept();
            return;
        default:
            QPushButton::keyPressEvent(event);
    }
}

void TButton::keyReleaseEvent(QKeyEvent* event) {
    // Space clicks on its release.
    const QScopedValueRollback<bool> byKey(keyClick_, true);
    QPushButton::keyReleaseEvent(event);
}

void TButton::paintEvent(QPaintEvent* event) {
    if (makeIconAbove_) iconAbove_ = std::exchange(makeIconAbove_, nullptr)();
    if (iconAbove_.isNull()) {
        QPushButton::paintEvent(event);
        return;
    }
    // The styled frame without a label, then the icon and the caption stacked.
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.text.clear();
    option.icon = QIcon();
    painter.drawControl(QStyle::CE_PushButtonBevel, option);
    const QRect area = contentsRect();
    const QFontMetrics metrics(font());
    const int total = iconSize_ + metrics.height();
    const int top = area.top() + (area.height() - total) / 2;
    const QRect iconRect(area.left() + (area.width() - iconSize_) / 2, top, iconSize_, iconSize_);
    // The icon's "on" state is its pressed look, as the caption turns dark when pressed.
    iconAbove_.paint(&painter, iconRect, Qt::AlignCenter, isEnabled() ? QIcon::Normal : QIcon::Disabled,
                     isDown() ? QIcon::On : QIcon::Off);
    // The caption through the style, which knows its colour in every state.
    option.text = text();
    option.rect = QRect(area.left(), top + iconSize_, area.width(), metrics.height());
    painter.drawControl(QStyle::CE_PushButtonLabel, option);
}

TToolBar::TToolBar(QWidget* parent) : QWidget(parent) {}

void TToolBar::paintEvent(QPaintEvent*) {
    // A plain widget draws its style sheet's background and outline only when asked.
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}

TScrollBar::TScrollBar(QWidget* parent) : QScrollBar(Qt::Horizontal, parent) {
    setSingleStep(0);
    setPageStep(0);
    connect(this, &QAbstractSlider::valueChanged, this, [this] {
        if (OnChange) OnChange(nullptr);
    });
}

void TScrollBar::SetValue(float value) {
    const QSignalBlocker blocker(this);
    setValue(int(std::lround(value)));
}

TTimer::TTimer(QObject* parent) : QTimer(parent) {
    // Qt's default coarse timers may fire up to 5 % early, which would count a second
    // before one has passed; precise ones never fire before their interval.
    setTimerType(Qt::PreciseTimer);
    connect(this, &QTimer::timeout, this, [this] {
        if (OnTimer) OnTimer(nullptr);
    });
}

void TTimer::SetEnabled(bool enabled) {
    if (enabled) {
        start();
    } else {
        stop();
    }
}
