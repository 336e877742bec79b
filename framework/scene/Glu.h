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
// After windows.h, which it needs.
#include <GL/glu.h>
#define MOJI_GLU_CALLBACK CALLBACK
using TGluCallback = void(CALLBACK*)();
#else
#include <GL/glu.h>
#define MOJI_GLU_CALLBACK GLAPIENTRY
using TGluCallback = _GLUfuncptr;
#endif

// What the tessellator's error codes mean, in Mesa GLU's own words. Written out here
// because the browser build links GLU's tessellator alone, without the rest of GLU,
// where its error texts live.
inline const char* GluErrorText(GLenum error) {
    switch (error) {
        case GLU_OUT_OF_MEMORY:
            return "out of memory";
        case GLU_TESS_MISSING_BEGIN_POLYGON:
            return "gluTessBeginPolygon() must precede a gluTessEndPolygon()";
        case GLU_TESS_MISSING_BEGIN_CONTOUR:
            return "gluTessBeginContour() must precede a gluTessEndContour()";
        case GLU_TESS_MISSING_END_POLYGON:
            return "gluTessEndPolygon() must follow a gluTessBeginPolygon()";
        case GLU_TESS_MISSING_END_CONTOUR:
            return "gluTessEndContour() must follow a gluTessBeginContour()";
        case GLU_TESS_COORD_TOO_LARGE:
            return "a coordinate is too large";
        case GLU_TESS_NEED_COMBINE_CALLBACK:
            return "need combine callback";
        default:
            return "unknown GLU error";
    }
}
