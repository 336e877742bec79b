/*
 * Filters the whole application's events and reports touch-made mouse events in one window as pan
 * gestures. An event must pass the checks on type, window, device and repeat visit before it can
 * touch tracking_, which holds from the first press to the next release. The filter returns false
 * on every path, so widgets still receive the events.
 */
#include "framework/Gesture.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QWidget>

TPanGestureTracker::TPanGestureTracker(QWidget* window, QObject* sender)
    : QObject(window), window_(window), sender_(sender) {
    qApp->installEventFilter(this);
}

TPanGestureTracker::~TPanGestureTracker() { qApp->removeEventFilter(this); }

bool TPanGestureTracker::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove &&
        type != QEvent::MouseButtonRelease) {
        return false;
    }
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget == nullptr || widget->window() != window_) return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    const QPointingDevice* device = mouse->pointingDevice();
    if (device == nullptr || (device->type() != QInputDevice::DeviceType::TouchScreen &&
                              device->type() != QInputDevice::DeviceType::TouchPad)) {
        return false;
    }
    // An event ignored by a child travels on to its parent and passes here again.
    if (event == lastEvent_ && mouse->timestamp() == lastTimestamp_) return false;
    lastEvent_ = event;
    lastTimestamp_ = mouse->timestamp();

    TGestureEventInfo info;
    info.GestureID = TGestureEventInfo::PanGesture;
    // A touch at (5, 5) in a child placed at (100, 40) is reported as (105, 45).
    info.Location = widget->mapTo(window_, mouse->position());
    if (type == QEvent::MouseButtonPress) {
        if (tracking_) return false;  // a second finger
        tracking_ = true;
        info.Flags = TGestureEventInfo::BeginFlag;
    } else if (type == QEvent::MouseButtonRelease) {
        if (!tracking_) return false;
        tracking_ = false;
        info.Flags = TGestureEventInfo::EndFlag;
    } else if (!tracking_) {
        return false;
    }
    // A move during a drag arrives here with Flags still 0.
    bool handled = false;
    if (OnGesture) OnGesture(sender_, info, handled);
    return false;
}
