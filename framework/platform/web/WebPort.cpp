// The browser: WebGL 2, the page's canvases, and the page telling what the program
// cannot show in a window of its own.
#include "framework/platform/Port.h"
#include "framework/platform/web/BrowserCanvasRenderer.h"
#include "framework/platform/web/BrowserPage.h"

#include <QScreen>
#include <QSurfaceFormat>
#include <QWidget>

void Port::PrepareGraphics() {
    // A browser offers WebGL 2, which is OpenGL ES 3.0, and Qt makes the page's one
    // WebGL context from this format: a canvas never holds a second kind. With an alpha
    // channel, so that the window can leave a hole where the 3D view is drawn in a
    // canvas of its own over Qt's: wherever that canvas does not reach (clipped away,
    // or placed a frame late), the page beneath shows the view's own colour.
    QSurfaceFormat format = StartupCheck::GraphicsFormat(true);
    format.setAlphaBufferSize(8);
    QSurfaceFormat::setDefaultFormat(format);
}

// Nothing was begun that could still be running.
void Port::SettleGraphics() {}

// Nothing to tune: a WebAssembly program's memory only ever grows, so nothing freed
// could go back to the system.
void Port::TuneAllocator() {}

// WebGL 2 or nothing: the default format already asks for it. The game's page made a
// WebGL 2 context before it started the program, to see that the browser can run the
// game at all, and says so: making one more here would cost a phone as long again.
// Elsewhere (Qt's sample page) one is made to see.
std::optional<StartupCheck::TOpenGL> Port::ChooseOpenGL() {
    if (BrowserPage::FoundWebGL2())
        return StartupCheck::TOpenGL{StartupCheck::NeededOpenGLES, QStringLiteral("WebGL 2"), true};
    return StartupCheck::OpenGLFound();
}

QString Port::NeededOpenGL() {
    return StartupCheck::Named(StartupCheck::NeededOpenGLES, true) + QStringLiteral(" (WebGL 2)");
}

// A browser shows a canvas of the page straight away: reading frames back and handing
// them to Qt to upload again would cost more than drawing them.
std::unique_ptr<TOffscreenRenderer> Port::MakeViewRenderer(QWidget* view) {
    return std::make_unique<TBrowserCanvasRenderer>(view);
}

void Port::ShowMainWindow(QWidget* window) {
    if (const QScreen* screen = window->screen()) window->setGeometry(screen->availableGeometry());
    // In a browser the page is the screen, and Qt draws the window frames itself: a
    // maximized window, frameless or not, gets a title bar there. Full screen fills the
    // page alone, and follows it as it is resized. Nothing there makes a shown window
    // the active one, and keys go only to the active window: the page makes it active
    // while the game has the keyboard.
    window->showFullScreen();
    BrowserPage::Join(window);
}

// The page shows its own icons (index.html's links, the manifest's), and the game's
// window, full screen, has no title bar to show one in: reading the window's icons
// would only hold up the start.
bool Port::ShowsWindowIcons() { return false; }

// The browser knows the device's main pointer: every browser build registers a touch
// screen with Qt, so Qt's own list would say so on every desktop too.
bool Port::PointerIsFinger() { return BrowserPage::PointerIsCoarse(); }

// A browser program has no modal boxes: the page shows the problems in place of the game.
void Port::ShowProblems(const QStringList& problems) { BrowserPage::ShowProblems(problems); }
