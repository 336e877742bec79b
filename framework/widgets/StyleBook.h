#pragma once

#include "framework/core/FmxObject.h"

#include <QColor>
#include <QPixmap>
#include <QString>

class QWidget;

// The stock dark theme: charcoal panels with a grey outline, white text, dark
// buttons whose captions turn black while pressed, a highlight on the focused button,
// and a dark tiled window background. Sizes are logical pixels.
class TStyleBook : public TFmxObject {
public:
    using TFmxObject::TFmxObject;
    static QString StyleSheet();
    // What marks the keyboard focus, on a button's edge and wherever else it shows.
    static QColor FocusColor() { return {0x1B, 0xA1, 0xE2}; }
    static QPixmap BackgroundTile();
    // Gives `window` and everything in it the theme.
    void ApplyTo(QWidget* window) const;
};
