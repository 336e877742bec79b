#pragma once

#include <QFont>
#include <QGuiApplication>
#include <QString>
#include <QSurfaceFormat>
#include <QStringList>

#include <optional>
#include <utility>

// What the machine lacks to show the program's window, checked before it opens: a font
// for every character it will draw, and an OpenGL 3.3 context (or, on Linux, OpenGL ES
// 3.0, as on the Raspberry Pi). Each problem is one line that says what is missing and
// how to get it.
namespace StartupCheck {
using TOpenGLVersion = std::pair<int, int>;  // major, minor
// The versions a 3D widget can draw with.
inline constexpr TOpenGLVersion NeededOpenGL{3, 3};
inline constexpr TOpenGLVersion NeededOpenGLES{3, 0};
// What a context offers.
struct TOpenGL {
    TOpenGLVersion version;
    QString renderer;  // as the driver names itself (GL_RENDERER)
    bool es = false;   // OpenGL ES rather than desktop OpenGL
};

// The format every 3D widget asks for: OpenGL 3.3 core or OpenGL ES 3.0, with a depth
// buffer and no multisampling.
QSurfaceFormat GraphicsFormat(bool openGLES);
// Whether `found` can draw the program's 3D view.
bool Enough(const std::optional<TOpenGL>& found);
// What the 3D widgets will draw with: desktop OpenGL where the default format gets
// enough of it; where not, on Linux, OpenGL ES 3.0 where the driver offers it, which
// then becomes the default format. Call once the application object exists, before
// the first 3D widget draws.
std::optional<TOpenGL> ChooseOpenGL();

// The characters of `texts` that no installed font can draw, each once, in order.
QString MissingCharacters(const QString& texts, const QFont& font = QGuiApplication::font());
QString FontProblem(const QString& texts);
// What a context made with `format` offers, or none where none can be made.
std::optional<TOpenGL> OpenGLFound(const QSurfaceFormat& format = QSurfaceFormat::defaultFormat());
// What keeps the program from drawing with `found`, or empty; the statement is followed
// by `remedy`.
QString OpenGLProblem(const std::optional<TOpenGL>& found, const QString& remedy);
// The same for this machine, with this platform's remedy, once the OpenGL to draw with
// is chosen (ChooseOpenGL).
QString OpenGLProblem();
// Whether `renderer` draws on the processor (Mesa's llvmpipe, softpipe or swrast).
bool IsSoftwareRenderer(const QString& renderer);

// What a player can do about it differs between platforms: the package to install on
// Linux (StartupRemedyLinux.cpp), the driver to update on Windows
// (StartupRemedyWindows.cpp). Each continues the sentence that states the problem.
QString FontRemedy();
QString OpenGLRemedy(const std::optional<TOpenGL>& found);
// Why Qt could open no window system, and what to do. `displayUnreachable` where Qt
// found its plugin but no display to connect to; `qtSays` is Qt's own fatal message,
// which names the platform plugins there are.
QString WindowSystemProblem(bool displayUnreachable, const QString& qtSays);
// Qt's message made one line, to follow a statement of ours; empty for an empty one.
QString QtSays(const QString& qtMessage);
#ifndef _WIN32
// Whether Mesa's software renderer, which draws on any machine, is installed.
bool MesaDriversInstalled();
// Only advice that can change something on the machine found: installing Mesa where it
// is missing, drawing with its software renderer where a weaker driver draws now.
QString OpenGLRemedy(const std::optional<TOpenGL>& found, bool mesaInstalled);
#endif
// Every problem found; empty when the program can run.
QStringList Problems(const QString& texts);
// Tells the user on stderr and, where a screen can show one and the box's own text can
// be drawn, in a message box, returning once the user has dismissed it.
void Report(const QStringList& problems);
}  // namespace StartupCheck
