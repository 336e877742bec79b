# What the browser build delivers: a site folder that any static web host serves as it
# stands (index.html at its root, the program's .js and .wasm, the icons and the
# licences), and a zip of that folder with index.html at the zip's root, the form game
# portals take for HTML5 games. Included from Packaging.cmake when building with
# Emscripten; scripts/web.sh installs the folder to build-web/site and packs the zip.
set(moji_web ${moji_packaging}/web)

# The page around the game is our own; Qt's sample page and loader stay in the build
# folder. It loads the program itself, so it is told how much there is to download.
set(MOJI_WEB_TITLE "Moji Sagashi")
configure_file(${moji_web}/index.html ${moji_generated}/web/index.html @ONLY)

install(FILES ${moji_generated}/web/index.html ${moji_web}/loader.js ${moji_web}/page.css
        DESTINATION .)
install(FILES $<TARGET_FILE_DIR:mojisagashi>/mojisagashi.js
              $<TARGET_FILE_DIR:mojisagashi>/mojisagashi.wasm
        DESTINATION .)
install(SCRIPT ${moji_web}/StampProgramSize.cmake)
install(FILES ${moji_icons}/mojisagashi.svg DESTINATION icons)
install(FILES ${moji_icons}/mojisagashi-32.png ${moji_icons}/mojisagashi-256.png
        DESTINATION icons)

# The licences of what the program holds: the game's own, Qt's (LGPL 3; the game's
# source is public, so the program can be linked anew against a changed Qt), and the
# font's (SIL Open Font License). Every name in the site is lowercase: some game portals
# take no other, and a web host's names are case-sensitive where the player's own disk
# may not be, so one spelling everywhere is the one that works everywhere.
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION . RENAME license.txt)
install(FILES /usr/share/doc/libqt6core6/copyright DESTINATION licenses RENAME qt.txt)
install(FILES /usr/share/common-licenses/LGPL-3 DESTINATION licenses RENAME lgpl-3.txt)
install(FILES /usr/share/common-licenses/GPL-3 DESTINATION licenses RENAME gpl-3.txt)
if(MOJI_FONT_LICENSE)
  install(FILES ${MOJI_FONT_LICENSE} DESTINATION licenses RENAME noto-sans-cjk-ofl.txt)
endif()

# The zip: the site's files at its root, no folder around them.
set(CPACK_GENERATOR ZIP)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
set(CPACK_PACKAGE_FILE_NAME mojisagashi-${PROJECT_VERSION}-web)
