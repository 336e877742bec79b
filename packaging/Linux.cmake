# The Linux side of Packaging.cmake: what `cmake --install` puts next to the executable
# so that desktops list, name and draw the game, and the Debian package.

# The program is laid out two ways, each an install component of its own with the
# desktop entry that starts it. `cmake --install` puts it in bin/ of the prefix, as
# CMake installs do everywhere, so that it is on the PATH of every system and of
# ~/.local too; the entry names it alone. The Debian package puts it in /usr/games,
# where Debian's policy puts games, and its entry names that path whole: the systemd
# user manager, whose PATH some desktop sessions start programs with, leaves /usr/games
# out, and a TryExec not found would hide the game from the menu. The package's layout
# is left out of the plain install, and CPack takes it in place of the plain one.
set(moji_package_prefix /usr)
set(moji_package_games_dir games)
function(moji_install_program component program_dir desktop_exec)
  install(TARGETS mojisagashi RUNTIME DESTINATION ${program_dir} COMPONENT ${component} ${ARGN})
  # Stripping leaves the compiler's .comment section, which nothing reads at run time;
  # Debian strips it too (and a .note section where there is one).
  install(CODE "if(CMAKE_INSTALL_DO_STRIP)
    execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
                    \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${program_dir}/${MOJI_EXECUTABLE}\"
                    COMMAND_ERROR_IS_FATAL ANY)
  endif()" COMPONENT ${component} ${ARGN})
  set(MOJI_DESKTOP_EXEC ${desktop_exec})
  configure_file(${moji_packaging}/mojisagashi.desktop.in
                 ${moji_generated}/${component}/${MOJI_APP_ID}.desktop @ONLY)
  install(FILES ${moji_generated}/${component}/${MOJI_APP_ID}.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT ${component} ${ARGN})
endfunction()
moji_install_program(plain ${CMAKE_INSTALL_BINDIR} ${MOJI_EXECUTABLE})
moji_install_program(debian ${moji_package_games_dir}
                     ${moji_package_prefix}/${moji_package_games_dir}/${MOJI_EXECUTABLE} EXCLUDE_FROM_ALL)

configure_file(${moji_packaging}/mojisagashi.6.in ${moji_generated}/mojisagashi.6 @ONLY)
configure_file(${moji_packaging}/changelog.in ${moji_generated}/changelog @ONLY)

set(MOJI_METAINFO_TEMPLATE ${moji_packaging}/mojisagashi.metainfo.xml.in)
set(MOJI_METAINFO_OUTPUT ${moji_generated}/${MOJI_APP_ID}.metainfo.xml)
include(${moji_packaging}/GenerateMetainfo.cmake)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${MOJI_METAINFO_TEMPLATE} ${moji_packaging}/GenerateMetainfo.cmake)

# Debian wants manual pages and changelogs compressed, and byte for byte the same from
# one build to the next (-n leaves out the name and time stamp).
foreach(moji_document mojisagashi.6 changelog)
  execute_process(COMMAND gzip -9 -n -c ${moji_generated}/${moji_document}
                  OUTPUT_FILE ${moji_generated}/${moji_document}.gz
                  RESULT_VARIABLE moji_gzip_status)
  if(NOT moji_gzip_status EQUAL 0)
    message(FATAL_ERROR "gzip failed on ${moji_generated}/${moji_document}")
  endif()
endforeach()

install(FILES ${MOJI_METAINFO_OUTPUT} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
# Every size is rendered from the one SVG (resources/icons/render-icons.sh); 32 x 32 is
# also the window's own icon.
foreach(moji_size 32 48 64 128 256)
  install(FILES ${moji_icons}/mojisagashi-${moji_size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${moji_size}x${moji_size}/apps
          RENAME ${MOJI_APP_ID}.png)
endforeach()
install(FILES ${moji_icons}/mojisagashi.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME ${MOJI_APP_ID}.svg)
install(FILES ${moji_generated}/mojisagashi.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${moji_packaging}/copyright ${moji_generated}/changelog.gz ${MOJI_KANJIDIC2_NOTICE}
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/mojisagashi)

# The Debian package. dpkg-shlibdeps (dpkg-dev) finds the libraries the executable
# links; the rest are what the game loads at run time, which it cannot see: Mesa's DRI
# drivers behind libGL. The Japanese font is built into the game. Qt's xcb platform
# plugin lives in libqt6gui6 on Debian 12 and so comes with the linked libraries.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX ${moji_package_prefix})
# One package of everything but the plain layout of the program (Unspecified is CMake's
# component of the files that name none).
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_COMPONENTS_ALL Unspecified debian)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${MOJI_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libgl1-mesa-dri")
# Without Qt's Wayland plugin the game still runs on a Wayland desktop, through
# XWayland; with it, it draws natively and the compositor sees its application ID. It
# brings EGL, which the off-screen 3D view draws with there (GLX on X11 comes with Qt).
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland")
if(MOJI_HOMEPAGE_URL)
  set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${MOJI_HOMEPAGE_URL}")
endif()
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
