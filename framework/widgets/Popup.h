#pragma once

#include "framework/core/FmxObject.h"

#include <QObject>
#include <QPointer>
#include <QRectF>

class QWidget;

// A bar laid over the main window's own contents: a child of the main window kept
// above its other children, so it never takes activation from it and behaves the same
// under every window system and compositor. Only its contents are shown and take
// input; around them the window beneath stays visible and clickable. Its contents
// move inside it by "Position.Y", which is what a slide animates. A click never gives it
// the keyboard focus, so keys keep going where they went; Tab reaches its buttons while
// it is open, and when it closes with the focus on it, the focus goes back to the control
// outside it that had it last.
//
// Placement is absolute: the placement rectangle's left and top, rounded, are the
// screen position of the bar's top-left corner. With StaysOpen off the bar closes by
// itself, as a menu does: on a left press in the main window once the press has done
// its work, on a right or middle press before it does, and when the main window loses
// activation, moves or is resized. Presses on the bar itself leave it open.
class TPopup : public QObject, public TFmxObject {
    Q_OBJECT

public:
    TPopup(TFmxObject* owner, QWidget* mainWindow);
    ~TPopup() override;

    float Width() const { return width_; }
    void SetWidth(float width);
    float Height() const { return height_; }
    void SetHeight(float height);
    QRectF PlacementRectangle() const { return placement_; }
    void SetPlacementRectangle(const QRectF& rectangle) { placement_ = rectangle; }
    bool StaysOpen() const { return staysOpen_; }
    void SetStaysOpen(bool staysOpen) { staysOpen_ = staysOpen; }

    bool IsOpen() const { return open_; }
    // Opening places and sizes the bar and shows it; opening an open bar changes
    // nothing. Closing hides it at once.
    void SetIsOpen(bool open);

    float PositionY() const { return positionY_; }
    void SetPositionY(float y);

    // The bar, and the contents that slide inside it.
    QWidget* Bar() const { return bar_; }
    QWidget* Content() const { return content_; }
    // Whether `widget` is the bar or lies in it.
    bool Contains(const QWidget* widget) const;

    bool IsRooted() const override { return true; }
    std::optional<TFloatProperty> FindFloatProperty(const QString& name) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void LayOutContent();

    QWidget* mainWindow_;
    QPointer<QWidget> bar_;  // a child of the main window, so possibly gone first
    QWidget* content_;
    float width_ = 640;
    float height_ = 75;
    float positionY_ = 0;
    QPointer<QWidget> returnFocus_;  // the last control outside the bar with the focus
    QRectF placement_;
    bool staysOpen_ = false;
    bool open_ = false;
};
