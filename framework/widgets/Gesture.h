#pragma once

#include <QEvent>
#include <QObject>
#include <QPointF>
#include <QPointer>

#include <functional>

class QWidget;

// An interactive gesture as the game sees it: which one, where (in client coordinates
// of the area that received it) and whether it begins or ends.
struct TGestureEventInfo {
    static constexpr int PanGesture = 260;
    static constexpr int BeginFlag = 1 << 0;
    static constexpr int EndFlag = 1 << 2;

    int GestureID = 0;
    QPointF Location;
    int Flags = 0;
};

using TGestureEvent = std::function<void(QObject* sender, const TGestureEventInfo& info, bool& handled)>;

// Turns one-finger drags on a touch screen and touchpad swipes into pan gestures of an
// area of a window (the window itself, or a bar laid over it).
//
// Touch: it watches the mouse events Qt makes from touches nobody takes, so taps still
// press buttons; a plain mouse makes no gestures. Touchpad swipes arrive as native
// gestures where the window system offers them (Wayland does): the pointer stays where
// it is while the fingers move, so the pan begins at the pointer and ends where the
// fingers' travel would have taken it.
class TPanGestureTracker : public QObject {
    Q_OBJECT

public:
    // Tracks gestures anywhere in `area`, reporting them as coming from `sender`.
    TPanGestureTracker(QWidget* area, QObject* sender);
    ~TPanGestureTracker() override;

    // Leaves gestures that begin on `part` of the area to another tracker.
    void Exclude(QWidget* part) { excluded_ = part; }

    TGestureEvent OnGesture;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool Covers(const QWidget* widget) const;
    bool FromTouch(QEvent* event) const;
    bool FromTouchpad(QEvent* event, TGestureEventInfo& info);
    bool SeenBefore(const QEvent* event, const QWidget* widget);
    void Raise(const TGestureEventInfo& info);

    QWidget* area_;
    QObject* sender_;
    QPointer<QWidget> excluded_;
    bool tracking_ = false;
    QPointF swipeOrigin_;                // touchpad: the pointer where the swipe began
    QPointF swipeTravel_;                // and how far the fingers have moved since
    const QEvent* lastEvent_ = nullptr;  // one event reaches the filter once per widget it visits
    QEvent::Type lastType_ = QEvent::None;
    QPointer<QWidget> lastWidget_;
};
