/*
 * Filters the whole application's mouse and native gesture events and reports pans over one area
 * through OnGesture. An event is sorted out by type, place and repetition, its point is turned
 * into area coordinates, and then the touch or the touchpad path decides whether it belongs to a
 * pan. Both paths share tracking_, so one pan runs at a time. The filter returns false on every
 * path, so widgets still get their events.
 */
#include "framework/widgets/Gesture.h"

#include <QApplication>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPointingDevice>
#include <QWidget>

TPanGestureTracker::TPanGestureTracker(QWidget* area, QObject* sender)
    : QObject(area), area_(area), sender_(sender) {
    qApp->installEventFilter(this);
}

TPanGestureTracker::~TPanGestureTracker() { qApp->removeEventFilter(this); }

bool TPanGestureTracker::Covers(const QWidget* widget) const {
    if (widget != area_ && !area_->isAncestorOf(widget)) return false;
    return !(excluded_ && (widget == excluded_ || excluded_->isAncestorOf(widget)));
}

// The remembered event is compared by address and type but never read, as it may be gone by now. A
// press ignored by a button gives false at the button, then true at its parent.
bool TPanGestureTracker::SeenBefore(const QEvent* event, const QWidget* widget) {
    // An event ignored by a child travels on to its parent and passes here again; a new
    // event may well be made in the same place, but it is delivered to a widget first,
    // not to a parent of the last one.
    const bool again = event == lastEvent_ && event->type() == lastType_ && lastWidget_ &&
                       widget->isAncestorOf(lastWidget_);
    lastEvent_ = event;
    lastType_ = event->type();
    lastWidget_ = const_cast<QWidget*>(widget);
    return again;
}

void TPanGestureTracker::Raise(const TGestureEventInfo& info) {
    bool handled = false;
    if (OnGesture) OnGesture(sender_, info, handled);
}

bool TPanGestureTracker::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove &&
        type != QEvent::MouseButtonRelease && type != QEvent::NativeGesture) {
        return false;
    }
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget == nullptr) return false;
    auto* pointer = static_cast<QSinglePointEvent*>(event);
    // A gesture that began here is followed to its end wherever the events go.
    if (!tracking_ && !Covers(widget)) return false;
    if (SeenBefore(event, widget)) return false;

    TGestureEventInfo info;
    info.GestureID = TGestureEventInfo::PanGesture;
    // Goes through the window because a pan being followed may reach widgets outside the area,
    // which have no direct mapping to it. With a widget at (100, 20) and the area at (0, 10) in
    // the window, its point (5, 5) becomes (105, 25), then (105, 15).
    info.Location = widget->mapTo(widget->window(), pointer->position());
    info.Location = area_->mapFrom(area_->window(), info.Location);
    const bool ours = type == QEvent::NativeGesture ? FromTouchpad(event, info) : FromTouch(event);
    if (!ours) return false;
    if (type != QEvent::NativeGesture) {
        if (type == QEvent::MouseButtonPress) {
            if (tracking_) return false;  // a second finger
            tracking_ = true;
            info.Flags = TGestureEventInfo::BeginFlag;
        } else if (type == QEvent::MouseButtonRelease) {
            tracking_ = false;
            info.Flags = TGestureEventInfo::EndFlag;
        }
    }
    Raise(info);
    return false;
}

bool TPanGestureTracker::FromTouch(QEvent* event) const {
    const QPointingDevice* device = static_cast<QMouseEvent*>(event)->pointingDevice();
    if (device == nullptr || (device->type() != QInputDevice::DeviceType::TouchScreen &&
                              device->type() != QInputDevice::DeviceType::TouchPad)) {
        return false;
    }
    // Moves and releases count only during a pan, while a press always passes: the caller turns
    // away one that comes while tracking.
    return tracking_ || event->type() == QEvent::MouseButtonPress;
}

bool TPanGestureTracker::FromTouchpad(QEvent* event, TGestureEventInfo& info) {
    auto* gesture = static_cast<QNativeGestureEvent*>(event);
    switch (gesture->gestureType()) {
        case Qt::BeginNativeGesture:
            if (tracking_) return false;
            tracking_ = true;
            swipeTravel_ = {};
            swipeOrigin_ = info.Location;
            info.Flags = TGestureEventInfo::BeginFlag;
            return true;
        case Qt::PanNativeGesture:
        case Qt::SwipeNativeGesture:
            if (!tracking_) return false;
            // Each delta is only the step since the last event, so the steps are summed: from
            // (100, 50), steps of (10, 0) and (15, -5) report (110, 50), then (125, 45).
            swipeTravel_ += gesture->delta();
            info.Location = swipeOrigin_ + swipeTravel_;
            return true;
        case Qt::EndNativeGesture:
            if (!tracking_) return false;
            tracking_ = false;
            info.Location = swipeOrigin_ + swipeTravel_;
            info.Flags = TGestureEventInfo::EndFlag;
            return true;
        default:
            return false;
    }
}
