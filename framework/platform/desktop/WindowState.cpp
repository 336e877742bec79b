#include "framework/platform/desktop/WindowState.h"

#include <QScreen>
#include <QWidget>

#ifdef __EMSCRIPTEN__
#include "framework/platform/web/BrowserPage.h"
#endif

void WindowState::ShowMaximized(QWidget* window) {
    if (const QScreen* screen = window->screen()) window->setGeometry(screen->availableGeometry());
#ifdef __EMSCRIPTEN__
    // In a browser the page is the screen, and Qt draws the window frames itself: a
    // maximized window, frameless or not, gets a title bar there. Full screen fills the
    // page alone, and follows it as it is resized. Nothing there makes a shown window
    // the active one, and keys go only to the active window.
    window->showFullScreen();
    window->activateWindow();
    BrowserPage::Join();
#else
    window->showMaximized();
#endif
}
