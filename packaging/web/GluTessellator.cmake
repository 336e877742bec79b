# GLU's tessellator for the browser build. Emscripten's GL headers declare gluTess* but
# nothing implements them, so the tessellator is compiled with emcc from Debian's GLU
# source and kept beside Qt for WebAssembly, in its prefix's extras/libtess
# (scripts/build-qt-wasm.sh). The game finds it there as the same OpenGL::GLU target
# the desktop builds link.
get_filename_component(moji_qt_prefix "${Qt6_DIR}/../../.." ABSOLUTE)
set(MOJI_GLU_TESSELLATOR_DIR "${moji_qt_prefix}/extras/libtess" CACHE PATH
    "GLU's tessellator built for WebAssembly: include/GL/glu.h and lib/libGLUtess.a")
set(moji_glu_library ${MOJI_GLU_TESSELLATOR_DIR}/lib/libGLUtess.a)
if(NOT EXISTS ${moji_glu_library} OR NOT EXISTS ${MOJI_GLU_TESSELLATOR_DIR}/include/GL/glu.h)
  message(FATAL_ERROR "No GLU tessellator for WebAssembly in ${MOJI_GLU_TESSELLATOR_DIR}: "
                      "build Qt for WebAssembly with scripts/build-qt-wasm.sh")
endif()
add_library(OpenGL::GLU STATIC IMPORTED)
# Its glu.h is GLU's own, with the callback type the tessellator calls through, ahead
# of Emscripten's; GL/gl.h still comes from Emscripten.
set_target_properties(OpenGL::GLU PROPERTIES
  IMPORTED_LOCATION ${moji_glu_library}
  INTERFACE_INCLUDE_DIRECTORIES ${MOJI_GLU_TESSELLATOR_DIR}/include)
