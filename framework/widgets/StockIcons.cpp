/*
 * Paints each icon from one shape function, run six times: for both button states at three sizes,
 * all gathered in a single QIcon.
 */
#include "framework/widgets/StockIcons.h"

#include <QPainter>
#include <QPainterPath>

#include <functional>

namespace {
constexpr int BaseSize = 40;

// Draws `shape` (in a 40 x 40 box) into pixmaps of each state and scale.
QIcon Make(const std::function<void(QPainter&)>& shape) {
    QIcon icon;
    for (const int scale : {1, 2, 3}) {
        for (const bool on : {false, true}) {
            QPixmap pixmap(BaseSize * scale, BaseSize * scale);
            pixmap.fill(Qt::transparent);
            QPainter painter(&pixmap);
            painter.setRenderHint(QPainter::Antialiasing);
            // Shapes keep their 40-unit coordinates at every size: at scale 3 the pixmap is 120
            // pixels wide and the 3.2 pen draws 9.6 pixels thick.
            painter.scale(scale, scale);
            QPen pen(on ? QColor(0x10, 0x10, 0x10) : QColor(Qt::white), 3.2, Qt::SolidLine, Qt::RoundCap);
            painter.setPen(pen);
            painter.setBrush(Qt::NoBrush);
            shape(painter);
            painter.end();
            icon.addPixmap(pixmap, QIcon::Normal, on ? QIcon::On : QIcon::Off);
        }
    }
    return icon;
}
}  // namespace

QIcon StockIcons::Cancel() {
    return Make([](QPainter& painter) {
        painter.drawEllipse(QRectF(5, 5, 30, 30));
        // The ends lie about 13.4 from the centre (20, 20), just where the ring's inner edge runs
        // (15 less half the pen).
        painter.drawLine(QPointF(10.5, 29.5), QPointF(29.5, 10.5));
    });
}

QIcon StockIcons::Close() {
    return Make([](QPainter& painter) {
        painter.drawLine(QPointF(9, 9), QPointF(31, 31));
        painter.drawLine(QPointF(31, 9), QPointF(9, 31));
    });
}
