/*
 * Builds a dark look from two parts, a style sheet for the controls and a small tiled pixmap for
 * the window's background. ApplyTo puts both on a window, the tile through its palette and the
 * sheet through Qt's cascade to the child widgets.
 */
#include "framework/widgets/StyleBook.h"

#include <QPainter>
#include <QPalette>
#include <QWidget>

// The one arg() call fills both %1 marks with the focus colour. Button states weigh the same in
// the cascade, so the later rule wins: a plain button both focused and pressed gets the white
// edge.
QString TStyleBook::StyleSheet() {
    return QStringLiteral(R"(
TPanel {
    background-color: #1A1A1A;
    border: 1px solid #808080;
}
TLabel {
    color: #FFFFFF;
    background: transparent;
    font-size: 16px;
}
TButton {
    color: #FFFFFF;
    font-size: 16px;
    background-color: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #3A3A3A, stop:1 #232323);
    border: 1px solid #5C5C5C;
    border-radius: 3px;
    padding: 2px;
}
TButton:hover {
    background-color: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #474747, stop:1 #2C2C2C);
    border-color: #8A8A8A;
}
TButton:focus {
    border: 2px solid %1;
}
TButton:pressed {
    color: #000000;
    background-color: #E6E6E6;
    border-color: #FFFFFF;
}
TToolBar {
    background-color: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #2E2E2E, stop:1 #141414);
    border: 1px solid #808080;
    border-bottom: none;
    border-top-left-radius: 4px;
    border-top-right-radius: 4px;
}
TToolBar TButton {
    font-size: 12px;
    padding: 5px;
    background-color: transparent;
    border: 1px solid transparent;
}
TToolBar TButton:hover {
    background-color: #3A3A3A;
    border-color: #5C5C5C;
}
TToolBar TButton:focus {
    border: 2px solid %1;
}
TToolBar TButton:pressed {
    color: #000000;
    background-color: #E6E6E6;
}
TButton:disabled {
    color: #6A6A6A;
    background-color: #1E1E1E;
    border-color: #3A3A3A;
}
)")
        .arg(FocusColor().name());
}

QPixmap TStyleBook::BackgroundTile() {
    // A fine diagonal weave in near-black greys.
    QPixmap tile(8, 8);
    tile.fill(QColor(0x16, 0x16, 0x16));
    QPainter painter(&tile);
    painter.setPen(QColor(0x22, 0x22, 0x22));
    // The diagonals run on from tile to tile, as (7, 7) touches the next tile's (0, 0). The second
    // one shares no pixel with the first, since i never equals 7 - i.
    for (int i = 0; i < 8; ++i) painter.drawPoint(i, i);
    painter.setPen(QColor(0x1C, 0x1C, 0x1C));
    for (int i = 0; i < 8; ++i) painter.drawPoint(7 - i, i);
    return tile;
}

void TStyleBook::ApplyTo(QWidget* window) const {
    // Starts from the window's own palette, so the roles not set here keep their colours.
    QPalette palette = window->palette();
    palette.setBrush(QPalette::Window, QBrush(BackgroundTile()));
    palette.setColor(QPalette::WindowText, Qt::white);
    window->setPalette(palette);
    window->setAutoFillBackground(true);
    window->setStyleSheet(StyleSheet());
}
