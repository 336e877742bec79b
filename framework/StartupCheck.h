#pragma once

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

// The characters of `texts` that no installed font can draw, each once, in order.
QString MissingCharacters(const QString& texts);
QString FontProblem(const QString& texts);
// The version of a context made with the default format, or none where none can be made.
std::optional<TOpenGLVersion> OpenGLVersion();
// What keeps a program that needs OpenGL 3.3 from running with `found`, or empty; the
// statement is followed by `remedy`.
QString OpenGLProblem(std::optional<TOpenGLVersion> found, const QString& remedy);
// The same for this machine, with this platform's remedy.
QString OpenGLProblem();

// What a player can do about it differs between platforms: the package to install on
// Linux (StartupRemedyLinux.cpp), the driver to update on Windows
// (StartupRemedyWindows.cpp). Each continues the sentence that states the problem.
QString FontRemedy();
QString OpenGLRemedy(std::optional<TOpenGLVersion> found);
// Why Qt could open no window system, and what to do: no display on Linux, a damaged
// install on Windows, where the desktop is always there.
QString WindowSystemProblem();
#ifndef _WIN32
// Whether Mesa's software renderer, which draws on any machine, is installed.
bool MesaDriversInstalled();
// Only where Mesa is missing does it advise installing it: elsewhere that would change
// nothing.
QString OpenGLRemedy(std::optional<TOpenGLVersion> found, bool mesaInstalled);
#endif
// Every problem found; empty when the program can run.
QStringList Problems(const QString& texts);
// Tells the user on stderr and, where a screen can show one, in a message box.
void Report(const QStringList& problems);
}  // namespace StartupCheck
