/*
 * Maximizes a window after first sizing it to its screen's available area.
 */
#include "framework/WindowState.h"

#include <QScreen>
#include <QWidget>

void WindowState::ShowMaximized(QWidget* window) {
    if (const QScreen* screen = window->screen()) window->setGeometry(screen->availableGeometry());
    window->showMaximized();
}
