# The Linux side of Packaging.cmake: what `cmake --install` puts next to the executable
# so that desktops list, name and draw the game, and the Debian package.
install(TARGETS mojisagashi RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

configure_file(${moji_packaging}/mojisagashi.desktop.in ${moji_generated}/${MOJI_APP_ID}.desktop @ONLY)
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

install(FILES ${moji_generated}/${MOJI_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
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
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Debian's own games keep their executables in /usr/games, and lintian says so; this one
# stays in /usr/bin, where GNUInstallDirs puts it, so that Exec=mojisagashi finds it on
# every PATH, including desktop sessions that leave /usr/games out.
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
