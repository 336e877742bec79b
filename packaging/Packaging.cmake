# What `cmake --install` delivers and the packages CPack builds from it: on Linux the
# desktop files and a Debian package (Linux.cmake), on Windows a self-contained folder,
# a zip of it and an installer (windows/Windows.cmake). What both share is here.
include(GNUInstallDirs)

# The application ID names the desktop entry, the metainfo and the icons, and the game
# hands it to QGuiApplication::setDesktopFileName() in TForm1::DescribeApplication(),
# which is how a Wayland compositor finds the launcher of a running window. The game has
# no domain of its own, and AppStream's advice for such projects is the reverse of their
# code host's address, io.github.<owner>. Users' pinned launchers remember the ID, so it
# must not change after a release; tests/install checks that the game and every
# installed file agree on it.
set(MOJI_APP_ID io.github.mojisagashi.MojiSagashi)
set(MOJI_EXECUTABLE mojisagashi)
# The game's name as players read it: the desktop entry's Name, the Windows installer's
# and Start menu's, and the window system's title of every window the game shows (the
# display name set in DescribeApplication, which tests/install checks against this).
set(MOJI_DISPLAY_NAME "Moji Sagashi")
# On X11, Qt makes the application name ("mojisagashi", set in DescribeApplication) the
# window's class, which docks and task bars match against StartupWMClass.
set(MOJI_WM_CLASS mojisagashi)
set(MOJI_RELEASE_DATE 2026-12-15)

set(MOJI_HOMEPAGE_URL "" CACHE STRING
    "The game's public homepage, for the metainfo and the package; left out while empty")
set(MOJI_SCREENSHOT_URL_BASE "" CACHE STRING
    "Public web address of packaging/screenshots/; the metainfo lists the screenshots only when set")
# A Debian package needs a maintainer address. The game has no public one yet, so the
# default sits in the .invalid domain, which can never be delivered to; packagers set
# their own.
set(MOJI_PACKAGE_MAINTAINER "The Moji Sagashi developers <maintainers@mojisagashi.invalid>"
    CACHE STRING "Maintainer field of the Debian package")

set(moji_packaging ${PROJECT_SOURCE_DIR}/packaging)
set(moji_generated ${PROJECT_BINARY_DIR}/packaging)
set(moji_icons ${PROJECT_SOURCE_DIR}/resources/icons)

# What every build ships of KANJIDIC2, whose readings and meanings the game carries: the
# credit its licence asks for, the Group's licence statement verbatim, and the licence
# the game's table is offered under.
set(MOJI_KANJIDIC2_NOTICE ${moji_generated}/KANJIDIC2.txt)
file(READ ${MOJI_KANJIDIC2_COPYRIGHT} moji_kanjidic2_statement)
file(READ ${moji_packaging}/CC-BY-SA-4.0.txt moji_cc_by_sa_4)
configure_file(${moji_packaging}/KANJIDIC2.txt.in ${MOJI_KANJIDIC2_NOTICE} @ONLY)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${MOJI_KANJIDIC2_COPYRIGHT}
             ${moji_packaging}/CC-BY-SA-4.0.txt)

# Values reach CPack as written here, newlines and all.
set(CPACK_VERBATIM_VARIABLES ON)
set(CPACK_PACKAGE_NAME mojisagashi)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Moji Sagashi developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "find the odd character in a grid of Japanese look-alikes")
set(CPACK_PACKAGE_DESCRIPTION
    "A square grid of extruded 3D Japanese characters, all the same but one
look-alike: a grid of 積 hides one 績, a grid of ば hides one ぱ. Click the
odd one out while the seconds count.

There are 65 stages: thirteen look-alike pairs of kana and kanji at five
levels each, some with spinning or tumbling characters.")
# `make package_source` would otherwise pack build trees and the git store too.
set(CPACK_SOURCE_GENERATOR TXZ)
set(CPACK_SOURCE_IGNORE_FILES "/\\.git/" "/build[^/]*/" "/out/")
if(EMSCRIPTEN)
  include(${moji_packaging}/web/Web.cmake)
elseif(WIN32)
  include(${moji_packaging}/windows/Windows.cmake)
else()
  include(${moji_packaging}/Linux.cmake)
endif()
include(CPack)
