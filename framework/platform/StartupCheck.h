#pragma once

#include <QFont>
#include <QGuiApplication>
#include <QString>
#include <QSurfaceFormat>
#include <QStringList>

#include <optional>
#include <utility>

// What the machine lacks to show the program's window, checked before it opens: a font
// for every character it will draw, and an OpenGL context the 3D view can draw with (the
// port says which: framework/platform/Port.h). Each problem is one line that says what
// is missing and how to get it, in the port's words.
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
// A version as a player reads it: "OpenGL 3.3", "OpenGL ES 3.0".
QString Named(TOpenGLVersion version, bool es = false);
// Whether `found` can draw the program's 3D view.
bool Enough(const std::optional<TOpenGL>& found);

// The characters of `texts` that no installed font can draw, each once, in order.
QString MissingCharacters(const QString& texts, const QFont& font = QGuiApplication::font());
QString FontProblem(const QString& texts);
// What a context made with `format` offers, or none where none can be made.
std::optional<TOpenGL> OpenGLFound(const QSurfaceFormat& format = QSurfaceFormat::defaultFormat());
// What keeps the program from drawing with `found`, or empty; the statement is followed
// by `remedy`.
QString OpenGLProblem(const std::optional<TOpenGL>& found, const QString& remedy);
// The same for this machine, with the port's remedy, once the port has chosen the
// OpenGL to draw with (Port::ChooseOpenGL).
QString OpenGLProblem();
// Whether `renderer` draws on the processor (Mesa's llvmpipe, softpipe or swrast).
bool IsSoftwareRenderer(const QString& renderer);

// Qt's message made one line, to follow a statement of ours; empty for an empty one.
QString QtSays(const QString& qtMessage);
// Tells the user on stderr and the way the port shows problems (Port::ShowProblems),
// returning once the user has seen them or nobody can.
void Report(const QStringList& problems);
}  // namespace StartupCheck
