#pragma once

// GLU's header and the calling convention of its callbacks. Mesa's header brings its own
// prerequisites and names both; Windows' needs <windows.h> first and uses its own names.
#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#include <GL/glu.h>
#define MOJI_GLU_CALLBACK CALLBACK
using TGluCallback = void(CALLBACK*)();
#else
#include <GL/glu.h>
#define MOJI_GLU_CALLBACK GLAPIENTRY
using TGluCallback = _GLUfuncptr;
#endif
