#pragma once

class QWidget;

namespace WindowState {
// Shows `window` maximized on its screen. It is first given the screen's available
// area itself: without a window manager nobody else would, and a Wayland compositor
// takes the size of the first frame it is shown as the window's size, so a first frame
// at the pre-maximized size could stick. In a browser it fills
// the page, with no title bar.
void ShowMaximized(QWidget* window);
}  // namespace WindowState
