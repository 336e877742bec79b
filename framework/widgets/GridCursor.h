#pragma once

#include "framework/core/FmxObject.h"

#include <QColor>
#include <QObject>
#include <QPointer>

#include <vector>

class QWidget;
class TControl3D;
class TFrame3D;
class TLightMaterialSource;
class TViewport3D;

// A keyboard cursor over a grid of 3D objects in a view: a frame round the object in its
// cell, hung under that object so that it turns with it. The arrow keys move it a cell
// at a time and stop at the grid's edges; Enter or Space clicks the object, as the left
// button would.
//
// It shows while the view has the keyboard focus and a grid: Tab brings the focus there
// (the view takes it from Tab only, never from a click, so a mouse player's focus stays
// where it was), and so do arrow keys pressed anywhere in the view's window that nothing
// else takes. The focus going to another control hides it, and so does a mouse button
// or a finger pressed anywhere in the window; the window losing activation does not. A
// key that finds it hidden only shows it, so nothing is moved or picked unseen.
//
// The frame is part of the scene and drawn with it: it looks the same wherever the
// scene is drawn (in a browser, in the page's canvas laid over the window, where a
// widget over the view would cut a hole), and the view's redraw of what changed covers
// where it was and where it is.
class TGridCursor : public QObject, public TFmxObject {
    Q_OBJECT

public:
    TGridCursor(TFmxObject* owner, TViewport3D* view);
    ~TGridCursor() override;

    // The grid's objects in reading order, whole rows from the top, `columns` to a row;
    // the cursor goes back to the first. Without any, the view has nothing for the
    // keyboard and Tab passes it by. Objects that go (with their grid) leave it nothing.
    void SetCells(const std::vector<TControl3D*>& cells, int columns);
    int Rows() const;
    int Columns() const { return columns_; }
    int Row() const { return row_; }
    int Column() const { return column_; }
    // The object in the cursor's cell; null without a grid.
    TControl3D* Current() const;

    bool Shown() const { return shown_; }
    // Shows the cursor and gives the view the focus, as after a keyboard player's Start.
    void Show();

    // Its look: a flat colour, lit by nothing, so it reads the same from every side;
    // `margin` between the object's box and the frame, `lineWidth` the frame's band, both
    // in scene units.
    void SetColor(const QColor& color);
    void SetMargin(float margin) { margin_ = margin; }
    void SetLineWidth(float lineWidth);
    TFrame3D* Frame() const { return frame_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Whether the cursor took the key.
    bool TakeKey(int key, bool autoRepeat);
    void Move(int rows, int columns);
    void SetShown(bool shown);
    // Hangs the frame round the current object while shown, and nowhere otherwise.
    void PlaceFrame();

    // Held as the widget it is: its events still come while it is destroyed, when it is
    // a TViewport3D no longer.
    QPointer<QWidget> view_;
    std::vector<TWeak<TControl3D>> cells_;
    int columns_ = 0;
    int row_ = 0;
    int column_ = 0;
    bool shown_ = false;
    float margin_ = 0;
    TLightMaterialSource* material_;
    TFrame3D* frame_;
};
