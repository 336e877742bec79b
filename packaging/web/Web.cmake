# What the browser build delivers: a site folder that any static web host serves as it
# stands (index.html at its root, the program's .js and .wasm, the icons and the
# licences), and a zip of that folder with index.html at the zip's root, the form game
# portals take for HTML5 games. Included from Packaging.cmake when building with
# Emscripten; scripts/web.sh installs the folder to build-web/site and packs the zip.
set(moji_web ${moji_packaging}/web)

# The page around the game is our own; Qt's sample page and loader stay in the build
# folder. It loads the program itself, so it is told how much there is to download.
set(MOJI_WEB_TITLE "Moji Sagashi")
# The game's source at the version built, packed into the site by SourceAndLicence.cmake;
# the page links it beside the licence.
set(MOJI_WEB_SOURCE_ARCHIVE source/mojisagashi-${PROJECT_VERSION}-source.tar.gz)
configure_file(${moji_web}/index.html ${moji_generated}/web/index.html @ONLY)
# What a browser needs to put the page on a home screen or in an app launcher: its name,
# colours and icons, opened full screen where the platform offers it, else as a window
# of its own. No orientation is fixed: the game lays itself out for either.
configure_file(${moji_web}/manifest.webmanifest ${moji_generated}/web/manifest.webmanifest @ONLY)

install(FILES ${moji_generated}/web/index.html ${moji_web}/loader.js ${moji_web}/page.css
              ${moji_generated}/web/manifest.webmanifest
        DESTINATION .)
install(FILES $<TARGET_FILE_DIR:mojisagashi>/mojisagashi.js DESTINATION .)
# The program in parts, none larger than a portal takes.
install(CODE "set(moji_program [[$<TARGET_FILE_DIR:mojisagashi>/mojisagashi.wasm]])
              set(moji_python [[${MOJI_PYTHON3}]])
              set(moji_web [[${moji_web}]])
              include([[${moji_web}/SplitProgram.cmake]])")
install(FILES ${moji_icons}/mojisagashi.svg DESTINATION icons)
install(FILES ${moji_icons}/mojisagashi-32.png ${moji_icons}/mojisagashi-256.png
              ${moji_icons}/mojisagashi-192.png ${moji_icons}/mojisagashi-512.png
              ${moji_icons}/mojisagashi-maskable-512.png
        DESTINATION icons)

# The licences of what the program holds. The program links Qt for WebAssembly
# statically, and Qt's WebAssembly platform plugin (qtbase's src/plugins/platforms/wasm,
# listed in licenses/qt.txt) is GPL 3 only, so the web program as a whole is conveyed
# under GPL 3; the rest of Qt is LGPL 3, the game's own source MIT, the font SIL Open
# Font License, GLU's tessellator SGI Free Software License B, Emscripten's runtime MIT
# and Apache 2 with LLVM exception; the kanji data the card shows, cut out of KANJIDIC2,
# is the EDRDG's, under CC BY-SA (3.0 in Debian's copy of the statement), offered as an
# adaptation under 4.0, credited in licenses/kanjidic2.txt. The Linux and
# Windows builds link Qt dynamically and stay under LGPL 3 for Qt. GPL 3 asks for the
# corresponding source beside the program: the site carries the game's source archive at
# the version built, names Debian's qt6-base source package at the exact version
# scripts/build-qt-wasm.sh builds Qt from, and carries the patches that script applies to
# it. license.txt says all of that.
# Every name in the site is lowercase: some game portals take no other, and a web
# host's names are case-sensitive where the player's own disk may not be, so one
# spelling everywhere is the one that works everywhere.
set(moji_qt_recipe ${PROJECT_SOURCE_DIR}/scripts/build-qt-wasm.sh)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${moji_qt_recipe})
file(STRINGS ${moji_qt_recipe} moji_qt_line REGEX "^QT_DEBIAN_VERSION=")
string(REGEX REPLACE "^QT_DEBIAN_VERSION=([^ #]*).*" "\\1" MOJI_QT_DEBIAN_VERSION "${moji_qt_line}")
if(NOT MOJI_QT_DEBIAN_VERSION MATCHES "^([0-9.]+)\\+dfsg-[0-9.]+$")
  message(FATAL_ERROR "${moji_qt_recipe} names no QT_DEBIAN_VERSION=X.Y.Z+dfsg-N line, "
                      "which the site's licence names as Qt's source")
endif()
set(moji_qt_upstream_version ${CMAKE_MATCH_1})
file(GLOB moji_qt_patches CONFIGURE_DEPENDS ${moji_web}/qt-${moji_qt_upstream_version}-wasm-*.patch)
if(NOT moji_qt_patches)
  message(FATAL_ERROR "no ${moji_web}/qt-${moji_qt_upstream_version}-wasm-*.patch, "
                      "which scripts/build-qt-wasm.sh applies to Qt")
endif()
set(moji_qt_patch_names "")
foreach(patch IN LISTS moji_qt_patches)
  get_filename_component(name ${patch} NAME)
  string(TOLOWER "${name}" name)
  list(APPEND moji_qt_patch_names ${name})
  install(FILES ${patch} DESTINATION licenses/qt-patches RENAME ${name})
endforeach()

# Emscripten's runtime is linked in too; its source is Debian's package at the version
# that compiled the program.
execute_process(COMMAND dpkg-query -W -f=\${Version} emscripten
                OUTPUT_VARIABLE MOJI_EMSCRIPTEN_DEBIAN_VERSION RESULT_VARIABLE moji_dpkg_failed)
if(moji_dpkg_failed OR NOT MOJI_EMSCRIPTEN_DEBIAN_VERSION)
  message(FATAL_ERROR "dpkg-query knows no emscripten package, whose version the site's licence names")
endif()

install(FILES /usr/share/doc/libqt6core6/copyright DESTINATION licenses RENAME qt.txt)
install(FILES /usr/share/common-licenses/LGPL-3 DESTINATION licenses RENAME lgpl-3.txt)
install(FILES /usr/share/common-licenses/GPL-3 DESTINATION licenses RENAME gpl-3.txt)
install(FILES /usr/share/doc/libglu1-mesa/copyright DESTINATION licenses RENAME glu.txt)
install(FILES /usr/share/doc/emscripten/copyright DESTINATION licenses RENAME emscripten.txt)
if(MOJI_FONT_LICENSE)
  install(FILES ${MOJI_FONT_LICENSE} DESTINATION licenses RENAME noto-sans-cjk-ofl.txt)
endif()
install(FILES ${MOJI_KANJIDIC2_NOTICE} DESTINATION licenses RENAME kanjidic2.txt)
# license.txt and the source archive: made at install time, when what the archive holds
# (the git commit, or the files of the tree) is read.
install(CODE "
  set(moji_source_dir [[${PROJECT_SOURCE_DIR}]])
  set(moji_binary_dir [[${PROJECT_BINARY_DIR}]])
  set(moji_version [[${PROJECT_VERSION}]])
  set(moji_source_archive [[${MOJI_WEB_SOURCE_ARCHIVE}]])
  set(moji_qt_debian_version [[${MOJI_QT_DEBIAN_VERSION}]])
  set(moji_qt_patch_names [[${moji_qt_patch_names}]])
  set(moji_emscripten_debian_version [[${MOJI_EMSCRIPTEN_DEBIAN_VERSION}]])
  include([[${moji_web}/SourceAndLicence.cmake]])
")

# The whole game in one HTML file, for a player who keeps it on disk and for a portal
# that takes one file: made of the installed page, so after everything that goes into it.
install(CODE "
  execute_process(COMMAND [[${MOJI_PYTHON3}]] [[${moji_web}/program_in_text.py]] single
                          \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}\"
                          \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/mojisagashi-single.html\"
                  RESULT_VARIABLE moji_failed ERROR_VARIABLE moji_error)
  if(moji_failed)
    message(FATAL_ERROR \"the game could not be put into one file: \${moji_error}\")
  endif()
")

# Offline after the first visit: the service worker, told the site's files and version
# once all of them are in place, so this stays the last thing installed.
install(FILES ${moji_web}/sw.js DESTINATION .)
install(SCRIPT ${moji_web}/StampServiceWorker.cmake)

# The zip: the site's files at its root, no folder around them.
set(CPACK_GENERATOR ZIP)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
set(CPACK_PACKAGE_FILE_NAME mojisagashi-${PROJECT_VERSION}-web)
