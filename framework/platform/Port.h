#pragma once

#include "framework/platform/StartupCheck.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QWidget;
class TOffscreenRenderer;

// What each port of the game supplies, the one place where the platforms differ. Every
// port defines all of it in a folder of its own: platform/linux, platform/windows and
// platform/web, the two desktop ports sharing platform/desktop. CMake builds the folders
// of the port at hand alone, so nothing else asks which platform it runs on. Any layer of
// the framework may call these; the port folders may use every layer.
namespace Port {

// Graphics set-up, before the application object exists: the default surface format
// every 3D widget draws with and, where the port must choose, who draws it.
void PrepareGraphics();
// Once the application object exists and before anything draws: settles what
// PrepareGraphics began and left running beside the object's making.
void SettleGraphics();
// Allocator settings, before the application object exists.
void TuneAllocator();

// The OpenGL dialect: what the 3D widgets will draw with, once the application object
// exists and before the first 3D widget draws; where more than one dialect would do,
// the one chosen becomes the default format.
std::optional<StartupCheck::TOpenGL> ChooseOpenGL();
// What the 3D view can draw with here, as a player is told it ("OpenGL 3.3").
QString NeededOpenGL();

// The renderer a 3D view draws its frames with.
std::unique_ptr<TOffscreenRenderer> MakeViewRenderer(QWidget* view);
// Shows the main window the way a player expects the game here, filling the screen.
void ShowMainWindow(QWidget* window);
// Whether anything here shows a window's icon: a title bar, a task bar, a window switcher.
bool ShowsWindowIcons();
// Whether the player's pointer here is a finger, so that what they press must be sized
// for it: a touch screen, or a browser whose main pointer is coarse.
bool PointerIsFinger();

// How start-up problems are told, beside the line each gets on stderr: returns once the
// player has seen them or nobody can.
void ShowProblems(const QStringList& problems);
// The remedy sentences, each continuing the sentence that states the problem.
QString FontRemedy();
QString OpenGLRemedy(const std::optional<StartupCheck::TOpenGL>& found);
// Why Qt could open no window system, and what to do. `displayUnreachable` where Qt
// found its plugin but no display to connect to; `qtSays` is Qt's own fatal message,
// which names the platform plugins there are.
QString WindowSystemProblem(bool displayUnreachable, const QString& qtSays);

}  // namespace Port
