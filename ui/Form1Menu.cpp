// The menu bar that slides up from the bottom edge: the window has no border and no
// close button, so this bar is how the player quits. It never touches a running game.
#include "ui/Form1.h"

#include "framework/core/FloatAnimation.h"
#include "framework/widgets/Gesture.h"
#include "framework/widgets/Popup.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include <cmath>

namespace {
// A swipe counts from this close to the bottom edge.
constexpr int SwipeStartBand = 70;
}  // namespace

void TForm1::SetToolbarOpen(bool ShouldOpen) {
    ToolbarPopup->SetWidth(float(width()));
    // Placed on the window's own bottom edge in screen coordinates, wherever the
    // window is: not only when its client area begins at the screen's origin.
    const QPoint topLeft = mapToGlobal(QPoint(0, height() - int(ToolbarPopup->Height())));
    const QPoint bottomRight = mapToGlobal(QPoint(width() - 1, height() - 1));
    ToolbarPopup->SetPlacementRectangle(QRectF(QPointF(topLeft), QPointF(bottomRight)));
    ToolbarPopup->SetIsOpen(ShouldOpen);
    if (ToolbarPopup->IsOpen()) {
        ToolbarPopupAnimation->SetStartValue(ToolbarPopup->Height());
        ToolbarPopupAnimation->SetStopValue(0);
        ToolbarPopupAnimation->Start();
    }
}

void TForm1::keyPressEvent(QKeyEvent* event) {
    FormKeyDown(this, event->key(), event->text().isEmpty() ? QChar() : event->text().front(),
                event->modifiers());
    // Escape is the window's one key. Any other passes on unused, and whoever sent it
    // can tell: a web page then keeps the key's own meaning (scrolling, say).
    if (event->key() != Qt::Key_Escape) event->ignore();
}

void TForm1::FormKeyDown(QObject*, int Key, QChar, Qt::KeyboardModifiers) {
    if (Key == Qt::Key_Escape) SetToolbarOpen(!ToolbarPopup->IsOpen());
}

void TForm1::mouseReleaseEvent(QMouseEvent* event) {
    FormMouseUp(this, event->button(), event->modifiers(), float(event->position().x()),
                float(event->position().y()));
}

void TForm1::FormMouseUp(QObject*, Qt::MouseButton Button, Qt::KeyboardModifiers, float, float) {
    if (Button == Qt::RightButton) SetToolbarOpen(!ToolbarPopup->IsOpen());
}

void TForm1::Panel1MouseUp(QObject*, Qt::MouseButton Button, Qt::KeyboardModifiers, float, float) {
    if (Button == Qt::RightButton) SetToolbarOpen(!ToolbarPopup->IsOpen());
}

void TForm1::Viewport3D1MouseUp(QObject*, Qt::MouseButton Button, Qt::KeyboardModifiers, float, float) {
    if (Button == Qt::RightButton) SetToolbarOpen(!ToolbarPopup->IsOpen());
}

void TForm1::FormGesture(QObject* Sender, const TGestureEventInfo& EventInfo, bool&) {
    if (EventInfo.GestureID != TGestureEventInfo::PanGesture) return;
    if ((EventInfo.Flags & TGestureEventInfo::BeginFlag) != 0) {
        if (Sender == ToolbarPopup || EventInfo.Location.y() > height() - SwipeStartBand) {
            FGestureOrigin = EventInfo.Location;
            FGestureInProgress = true;
        }
    }
    if (FGestureInProgress && (EventInfo.Flags & TGestureEventInfo::EndFlag) != 0) {
        FGestureInProgress = false;
        const double dx = EventInfo.Location.x() - FGestureOrigin.x();
        const double dy = EventInfo.Location.y() - FGestureOrigin.y();
        if (std::abs(dy) > std::abs(dx)) SetToolbarOpen(dy < 0);
    }
}

void TForm1::ToolbarApplyButtonClick(QObject*) { SetToolbarOpen(false); }

void TForm1::ToolbarCloseButtonClick(QObject*) { QApplication::quit(); }
