#pragma once

#include "framework/platform/StartupCheck.h"

#include <QString>

#include <optional>

// Linux's remedies look at the machine: where Mesa is installed, installing it again
// would change nothing, so the advice depends on what is found.
namespace StartupRemedyLinux {
// Whether Mesa's software renderer, which draws on any machine, is installed.
bool MesaDriversInstalled();
// Only advice that can change something on the machine found: installing Mesa where it
// is missing, drawing with its software renderer where a weaker driver draws now.
QString OpenGLRemedy(const std::optional<StartupCheck::TOpenGL>& found, bool mesaInstalled);
}  // namespace StartupRemedyLinux
