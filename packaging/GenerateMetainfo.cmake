# Writes the AppStream metainfo from its template. Used at configure time (included
# from Packaging.cmake) and by the tests (cmake -P) to check the screenshot form too.
#
# In:  MOJI_METAINFO_TEMPLATE, MOJI_METAINFO_OUTPUT, MOJI_APP_ID, MOJI_EXECUTABLE,
#      MOJI_HOMEPAGE_URL, MOJI_SCREENSHOT_URL_BASE
#
# AppStream only takes screenshots and the homepage as web addresses. Until the game
# has a public home, both are empty and their elements are left out, rather than
# pointing at an address nobody has checked.
foreach(required MOJI_METAINFO_TEMPLATE MOJI_METAINFO_OUTPUT MOJI_APP_ID MOJI_EXECUTABLE)
  if(NOT ${required})
    message(FATAL_ERROR "GenerateMetainfo.cmake needs ${required}")
  endif()
endforeach()

file(READ "${MOJI_METAINFO_TEMPLATE}" metainfo)
if(NOT MOJI_HOMEPAGE_URL)
  string(REGEX REPLACE "[ ]*<url type=\"homepage\">[^\n]*\n" "" metainfo "${metainfo}")
endif()
if(NOT MOJI_SCREENSHOT_URL_BASE)
  string(REGEX REPLACE "[ ]*<!--[^\n]*-->\n[ ]*<screenshots>.*</screenshots>\n\n?" ""
         metainfo "${metainfo}")
else()
  string(REGEX REPLACE "/+$" "" MOJI_SCREENSHOT_URL_BASE "${MOJI_SCREENSHOT_URL_BASE}")
endif()
file(CONFIGURE OUTPUT "${MOJI_METAINFO_OUTPUT}" CONTENT "${metainfo}" @ONLY)
