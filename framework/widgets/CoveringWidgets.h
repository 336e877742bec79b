#pragma once

#include <QRegion>

class QWidget;

// The part of `widget`, in global (screen) coordinates, that other widgets draw over:
// visible widgets stacked above it in its window (later siblings of the widget or of any
// of its ancestors, with everything inside them) and other visible windows of the
// application. A masked widget covers only its mask. Where something drawn outside the
// window takes the widget's place on screen (a canvas of its own laid over the window),
// this is where it must give way.
QRegion CoveringRegion(const QWidget& widget);
