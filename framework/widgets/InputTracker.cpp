#include "framework/widgets/InputTracker.h"

#include <QApplication>
#include <QEvent>
#include <QPointingDevice>
#include <QSinglePointEvent>

TInputTracker::TInputTracker(TInputKind assumed, QObject* parent) : QObject(parent), last_(assumed) {
    qApp->installEventFilter(this);
}

TInputTracker::~TInputTracker() { qApp->removeEventFilter(this); }

bool TInputTracker::eventFilter(QObject*, QEvent* event) {
    switch (event->type()) {
        case QEvent::TouchBegin:
            // A touch pad sends touches too, with the pointer; only a screen is a finger.
            if (static_cast<QPointerEvent*>(event)->pointingDevice()->type() ==
                QInputDevice::DeviceType::TouchScreen) {
                touchSeen_ = true;
                Take(TInputKind::Touch);
            }
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: {
            // Qt makes mouse presses of the touches nothing took: those stay touches.
            const QPointingDevice* device = static_cast<QSinglePointEvent*>(event)->pointingDevice();
            if (device == nullptr || device->type() != QInputDevice::DeviceType::TouchScreen)
                Take(TInputKind::Pointer);
            break;
        }
        case QEvent::KeyPress:
            Take(TInputKind::Keys);
            break;
        default:
            break;
    }
    return false;
}

void TInputTracker::Take(TInputKind kind) {
    if (kind == last_) return;
    last_ = kind;
    if (OnChange) OnChange();
}
