#include "framework/widgets/CoveringWidgets.h"

#include <QApplication>
#include <QWidget>

namespace {
// What `widget` paints over, in global coordinates: its rectangle, or its mask there.
QRegion Shape(const QWidget& widget) {
    const QRegion mask = widget.mask();
    const QRegion local = mask.isEmpty() ? QRegion(widget.rect()) : mask & widget.rect();
    return local.translated(widget.mapToGlobal(QPoint(0, 0)));
}
}  // namespace

QRegion CoveringRegion(const QWidget& widget) {
    QRegion covered;
    // Up the tree to the window: whatever is stacked above each step covers it.
    for (const QWidget* step = &widget; !step->isWindow(); step = step->parentWidget()) {
        const QWidget* parent = step->parentWidget();
        if (parent == nullptr) break;
        const QObjectList& siblings = parent->children();  // bottom to top
        for (qsizetype i = siblings.indexOf(const_cast<QWidget*>(step)) + 1; i < siblings.size(); ++i) {
            const auto* sibling = qobject_cast<const QWidget*>(siblings[i]);
            if (sibling != nullptr && !sibling->isWindow() && sibling->isVisible()) covered += Shape(*sibling);
        }
    }
    const QWidget* window = widget.window();
    for (const QWidget* other : QApplication::topLevelWidgets()) {
        if (other != window && other->isVisible()) covered += Shape(*other);
    }
    return covered & QRect(widget.mapToGlobal(QPoint(0, 0)), widget.size());
}
