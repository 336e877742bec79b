# Debian's hardening of the programs it ships, taken from Debian's own dpkg-buildflags
# (dpkg-dev) as its packages' builds take it: stack protection, fortified C library
# calls, format string checks, and a read-only relocation table bound at start (relro,
# bindnow). Every native Linux build gets them, so that the tests run the program the
# .deb ships; not a sanitizer build, which is never shipped and checks memory its own way.
# Included from the top-level CMakeLists.txt before any target.
find_program(MOJI_DPKG_BUILDFLAGS dpkg-buildflags)
if(NOT WIN32 AND NOT EMSCRIPTEN AND NOT MOJI_SANITIZE AND MOJI_DPKG_BUILDFLAGS)
  set(moji_harden_default ON)
else()
  set(moji_harden_default OFF)
endif()
option(MOJI_HARDEN "Build with Debian's hardening flags (dpkg-buildflags, hardening=+all)"
       ${moji_harden_default})

if(MOJI_HARDEN)
  if(NOT MOJI_DPKG_BUILDFLAGS)
    message(FATAL_ERROR "MOJI_HARDEN needs dpkg-buildflags: sudo apt install dpkg-dev")
  endif()
  # The hardening features alone: the build type chooses optimization and debugging
  # information, and the reproducibility features would map this build's paths.
  foreach(moji_flags CPPFLAGS CXXFLAGS LDFLAGS)
    execute_process(
      COMMAND ${CMAKE_COMMAND} -E env "DEB_BUILD_MAINT_OPTIONS=hardening=+all reproducible=-all"
              "DEB_CXXFLAGS_MAINT_STRIP=-g -O2" ${MOJI_DPKG_BUILDFLAGS} --get ${moji_flags}
      OUTPUT_VARIABLE moji_${moji_flags} OUTPUT_STRIP_TRAILING_WHITESPACE
      COMMAND_ERROR_IS_FATAL ANY)
    separate_arguments(moji_${moji_flags} UNIX_COMMAND "${moji_${moji_flags}}")
  endforeach()
  list(JOIN moji_CPPFLAGS " " moji_shown_cppflags)
  list(JOIN moji_CXXFLAGS " " moji_shown_cxxflags)
  list(JOIN moji_LDFLAGS " " moji_shown_ldflags)
  message(STATUS "Debian's hardening: ${moji_shown_cxxflags} ${moji_shown_ldflags}; "
                 "${moji_shown_cppflags} where the build type optimizes")
  add_compile_options(${moji_CXXFLAGS})
  # _FORTIFY_SOURCE works through the optimizer; without it glibc only warns.
  add_compile_options("$<$<NOT:$<CONFIG:Debug>>:${moji_CPPFLAGS}>")
  add_link_options(${moji_LDFLAGS})
endif()
