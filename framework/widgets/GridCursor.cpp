#include "framework/widgets/GridCursor.h"

#include "framework/render/Viewport3D.h"
#include "framework/scene/Frame3D.h"
#include "framework/scene/LightMaterialSource.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>

#include <algorithm>

namespace {
bool IsArrow(int key) {
    return key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
}

// Focus that a player moves: to or from another control, not the window coming and going.
bool MovedByPlayer(Qt::FocusReason reason) {
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}
}  // namespace

TGridCursor::TGridCursor(TFmxObject* owner, TViewport3D* view)
    : TFmxObject(owner),
      view_(view),
      material_(new TLightMaterialSource(this)),
      frame_(new TFrame3D(this)) {
    // Only what it gives off shows: no light makes any side of the frame darker.
    material_->SetAmbient(Qt::black);
    material_->SetDiffuse(Qt::black);
    material_->SetSpecular(Qt::black);
    frame_->SetMaterialSource(material_);
    frame_->SetMaterialBackSource(material_);
    frame_->SetMaterialShaftSource(material_);
    SetColor(Qt::white);
    view_->setFocusPolicy(Qt::NoFocus);
    // The whole application's events: the view's and its window's keys, and a press
    // anywhere in that window.
    qApp->installEventFilter(this);
}

TGridCursor::~TGridCursor() = default;

void TGridCursor::SetCells(const std::vector<TControl3D*>& cells, int columns) {
    cells_.assign(cells.begin(), cells.end());
    columns_ = cells_.empty() ? 0 : std::max(columns, 1);
    row_ = 0;
    column_ = 0;
    if (view_) view_->setFocusPolicy(cells_.empty() ? Qt::NoFocus : Qt::TabFocus);
    if (cells_.empty()) shown_ = false;
    PlaceFrame();
}

int TGridCursor::Rows() const { return columns_ == 0 ? 0 : int(cells_.size() / size_t(columns_)); }

TControl3D* TGridCursor::Current() const {
    const size_t index = size_t(row_) * size_t(columns_) + size_t(column_);
    return index < cells_.size() ? cells_[index].get() : nullptr;
}

void TGridCursor::Show() {
    if (Current() == nullptr) return;
    if (view_) view_->setFocus(Qt::OtherFocusReason);
    SetShown(true);
}

void TGridCursor::SetColor(const QColor& color) {
    material_->SetEmissive(color);
    frame_->Changed();
}

void TGridCursor::SetLineWidth(float lineWidth) { frame_->SetLineWidth(lineWidth); }

void TGridCursor::Move(int rows, int columns) {
    row_ = std::clamp(row_ + rows, 0, Rows() - 1);
    column_ = std::clamp(column_ + columns, 0, columns_ - 1);
    PlaceFrame();
}

void TGridCursor::SetShown(bool shown) {
    if (shown == shown_) return;
    shown_ = shown;
    PlaceFrame();
}

void TGridCursor::PlaceFrame() {
    TControl3D* target = shown_ ? Current() : nullptr;
    if (target != nullptr) {
        // Round the object's box, in its plane and as deep: it turns as the object does.
        const float out = 2 * (margin_ + frame_->LineWidth());
        frame_->SetWidth(target->Width() + out);
        frame_->SetHeight(target->Height() + out);
        frame_->SetDepth(target->Depth());
    }
    // Leaving one object and hanging under another tells the view of both places.
    frame_->SetParent(target);
}

bool TGridCursor::TakeKey(int key, bool autoRepeat) {
    if (Current() == nullptr) return false;
    const bool pick = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space;
    if (!pick && !IsArrow(key)) return false;
    if (!shown_) {
        Show();
        return true;
    }
    if (view_ && !view_->hasFocus()) view_->setFocus(Qt::OtherFocusReason);
    switch (key) {
        case Qt::Key_Left:
            Move(0, -1);
            break;
        case Qt::Key_Right:
            Move(0, 1);
            break;
        case Qt::Key_Up:
            Move(-1, 0);
            break;
        case Qt::Key_Down:
            Move(1, 0);
            break;
        default:
            // One press, one click: a held key does not pick again and again.
            // The handler may rebuild the grid: nothing of it is touched after this.
            if (!autoRepeat) Current()->Click();
            break;
    }
    return true;
}

bool TGridCursor::eventFilter(QObject* watched, QEvent* event) {
    if (!view_) return false;
    const bool onView = watched == view_;
    switch (event->type()) {
        case QEvent::KeyPress: {
            auto* key = static_cast<QKeyEvent*>(event);
            // The window sees what its controls left: arrows only, as Enter and Space
            // belong to the focused control.
            if (!onView && (watched != view_->window() || !IsArrow(key->key()))) return false;
            if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
                return false;
            if (!TakeKey(key->key(), key->isAutoRepeat())) return false;
            key->accept();
            return true;
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::TouchBegin:
            // The mouse or a finger plays now: the keyboard's frame goes, whatever the
            // press does, and comes back with the next arrow key.
            if (const auto* widget = qobject_cast<const QWidget*>(watched);
                widget != nullptr && widget->window() == view_->window())
                SetShown(false);
            return false;
        case QEvent::FocusIn:
            if (onView && MovedByPlayer(static_cast<QFocusEvent*>(event)->reason()) &&
                Current() != nullptr)
                SetShown(true);
            return false;
        case QEvent::FocusOut:
            if (onView && MovedByPlayer(static_cast<QFocusEvent*>(event)->reason()))
                SetShown(false);
            return false;
        default:
            return false;
    }
}
