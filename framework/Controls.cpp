/*
 * Adapts Qt widgets and a timer to callbacks kept in plain members, each tested first so that an
 * unset one is skipped. Layouts and labels let the mouse through to what lies beneath, while
 * panels take it.
 */
#include "framework/Controls.h"

#include <QMouseEvent>

#include <cmath>

TLayout::TLayout(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

TPanel::TPanel(QWidget* parent) : QFrame(parent) {}

// Accepting the press keeps it from the parent and brings the matching release here.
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

TScrollBar::TScrollBar(QWidget* parent) : QScrollBar(Qt::Horizontal, parent) {
    setSingleStep(0);
    setPageStep(0);
    connect(this, &QAbstractSlider::valueChanged, this, [this] {
        if (OnChange) OnChange(nullptr);
    });
}

void TScrollBar::SetValue(float value) {
    // Blocked signals keep a value set from code from reaching OnChange. Halves round away from
    // zero: 2.5 becomes 3.
    const QSignalBlocker blocker(this);
    setValue(int(std::lround(value)));
}

TTimer::TTimer(QObject* parent) : QTimer(parent) {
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
