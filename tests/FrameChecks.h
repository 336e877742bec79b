#pragma once

// What a frame of the 3D view shows, read from its pixels.

#include <QImage>
#include <QRect>
#include <QRgb>

#include <algorithm>

// The box of every pixel brighter than the black background, in an RGB32 frame.
inline QRect InkBox(const QImage& frame) {
    int left = frame.width(), right = -1, top = frame.height(), bottom = -1;
    for (int y = 0; y < frame.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(frame.constScanLine(y));
        for (int x = 0; x < frame.width(); ++x) {
            if (std::max({qRed(line[x]), qGreen(line[x]), qBlue(line[x])}) <= 24) continue;
            left = std::min(left, x), right = std::max(right, x);
            top = std::min(top, y), bottom = std::max(bottom, y);
        }
    }
    return QRect(QPoint(left, top), QPoint(right, bottom));
}
