#pragma once

#include "framework/core/Events.h"

#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QWidget>

#include <functional>

// The 2D controls of a window. Panels and buttons take mouse input; labels and layouts
// let it through to whatever lies beneath them.

class TLayout : public QWidget {
    Q_OBJECT
public:
    explicit TLayout(QWidget* parent = nullptr);
};

class TPanel : public QFrame {
    Q_OBJECT
public:
    explicit TPanel(QWidget* parent = nullptr);
    TMouseEvent OnMouseUp;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};

// Text that wraps within its box, left-aligned and vertically centred.
class TLabel : public QLabel {
    Q_OBJECT
public:
    explicit TLabel(QWidget* parent = nullptr);
};

// A push button. Only the left button presses it; other buttons are taken and
// dropped, so that they do not fall through to the panel beneath. Focused, Space and
// Enter press it. Escape and the arrow keys are the window's: they pass on to the
// window even while the button is held down, and leave the press as it was. It can show
// an icon centred above its caption, as toolbar buttons do.
class TButton : public QPushButton {
    Q_OBJECT
public:
    explicit TButton(QWidget* parent = nullptr);
    // The icon is made by `make` when the button is first drawn: icons drawn in code cost
    // a phone's start a good while, and a button out of sight until later (the bar's)
    // needs its icon only then.
    void SetIconAbove(std::function<QIcon()> make, int iconSize);
    // Whether the click being handled came from a key rather than a pointer: true only
    // while the clicked handlers run for Space or Enter.
    bool IsKeyClick() const { return keyClick_; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    std::function<QIcon()> makeIconAbove_;
    QIcon iconAbove_;
    int iconSize_ = 0;
    bool keyClick_ = false;
};

// A bar that holds buttons along its edges. Its outline is drawn over its edge and
// takes no room, so what it holds is placed from its outer edge.
class TToolBar : public QWidget {
    Q_OBJECT
public:
    explicit TToolBar(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// Holds a value within [Min, Max]. Setting the value from code raises no OnChange;
// only the user moving the bar does.
class TScrollBar : public QScrollBar {
    Q_OBJECT
public:
    explicit TScrollBar(QWidget* parent = nullptr);
    float Value() const { return float(value()); }
    void SetValue(float value);
    TNotifyEvent OnChange;
};

// A repeating timer; switching it on restarts the interval, so the first OnTimer comes
// one full interval later, never sooner.
class TTimer : public QTimer {
    Q_OBJECT
public:
    explicit TTimer(QObject* parent = nullptr);
    bool Enabled() const { return isActive(); }
    void SetEnabled(bool enabled);
    TNotifyEvent OnTimer;
};
