#pragma once

#include <QObject>
#include <QPointF>

#include <functional>

class QWidget;

// An interactive gesture as the game sees it: which one, where (in client coordinates
// of the window that received it) and whether it begins or ends.
struct TGestureEventInfo {
    static constexpr int PanGesture = 260;
    static constexpr int BeginFlag = 1 << 0;
    static constexpr int EndFlag = 1 << 2;

    int GestureID = 0;
    QPointF Location;
    int Flags = 0;
};

using TGestureEvent = std::function<void(QObject* sender, const TGestureEventInfo& info, bool& handled)>;

// Turns one-finger drags on a touch screen or touch pad into pan gestures of a window.
// It watches the mouse events Qt makes from touches nobody takes, so taps still press
// buttons; a plain mouse makes no gestures.
class TPanGestureTracker : public QObject {
    Q_OBJECT

public:
    // Tracks drags anywhere in `window`, reporting them as coming from `sender`.
    TPanGestureTracker(QWidget* window, QObject* sender);
    ~TPanGestureTracker() override;

    TGestureEvent OnGesture;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* window_;
    QObject* sender_;
    bool tracking_ = false;
    const QEvent* lastEvent_ = nullptr;  // one event reaches the filter once per widget it visits
    quint64 lastTimestamp_ = 0;
};
