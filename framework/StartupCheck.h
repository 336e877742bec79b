#pragma once

#include <QString>
#include <QStringList>

// What the machine lacks to show the game, checked before the window opens: a font for
// every character it will draw, and an OpenGL 3.3 context. Each problem is one line
// that says what is missing and which Debian package supplies it.
namespace StartupCheck {
// The characters of `texts` that no installed font can draw, each once, in order.
QString MissingCharacters(const QString& texts);
QString FontProblem(const QString& texts);
QString OpenGLProblem();
// Every problem found; empty when the game can run.
QStringList Problems(const QString& texts);
// Tells the user on stderr and, where a screen can show one, in a message box.
void Report(const QStringList& problems);
}  // namespace StartupCheck
