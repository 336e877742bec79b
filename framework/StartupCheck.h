#pragma once

#include <QFont>
#include <QGuiApplication>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

// What the machine lacks to show the program's window, checked before it opens: a font
// for every character it will draw, and an OpenGL 3.3 context. Each problem is one line
// that says what is missing and how to get it.
namespace StartupCheck {
using TOpenGLVersion = std::pair<int, int>;  // major, minor
// The version every 3D widget asks for (see Application::PrepareGraphics).
inline constexpr TOpenGLVersion NeededOpenGL{3, 3};
// What a context made with the default format offers.
struct TOpenGL {
    TOpenGLVersion version;
    QString renderer;  // as the driver names itself (GL_RENDERER)
};

// The characters of `texts` that no installed font can draw, each once, in order.
QString MissingCharacters(const QString& texts, const QFont& font = QGuiApplication::font());
QString FontProblem(const QString& texts);
// What a context made with the default format offers, or none where none can be made.
std::optional<TOpenGL> OpenGLFound();
// What keeps a program that needs OpenGL 3.3 from running with `found`, or empty; the
// statement is followed by `remedy`.
QString OpenGLProblem(const std::optional<TOpenGL>& found, const QString& remedy);
// The same for this machine, with this platform's remedy.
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
