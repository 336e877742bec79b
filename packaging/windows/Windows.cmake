# What the Windows build delivers: the executable with its icon, manifest and version
# details, everything it needs beside it on a clean Windows 10 or 11, a portable zip of
# that folder and an installer. Included from Packaging.cmake when building for Windows.
#
# Everything lives in one folder, as Windows programs do: mojisagashi.exe, the Qt and
# MinGW runtime DLLs, and platforms/qwindows.dll, which Qt looks for next to the
# executable.
set(MOJI_COPYRIGHT "Copyright (c) 2026 The Moji Sagashi developers")
set(moji_windows ${moji_packaging}/windows)

# A GUI program: no console window opens beside the game.
set_target_properties(mojisagashi PROPERTIES WIN32_EXECUTABLE ON)

# The icon file holds every size the shell asks for, from the PNGs rendered from the
# one SVG; the 256 px image stays PNG-compressed, as Windows expects of that size.
find_program(MOJI_ICOTOOL icotool REQUIRED)
set(MOJI_WINDOWS_ICON ${moji_generated}/mojisagashi.ico)
set(moji_icon_sizes 16 24 32 48 64 128)
list(TRANSFORM moji_icon_sizes PREPEND ${moji_icons}/mojisagashi- OUTPUT_VARIABLE moji_icon_pngs)
list(TRANSFORM moji_icon_pngs APPEND .png)
add_custom_command(
  OUTPUT ${MOJI_WINDOWS_ICON}
  COMMAND ${MOJI_ICOTOOL} --create --output=${MOJI_WINDOWS_ICON} ${moji_icon_pngs}
          --raw=${moji_icons}/mojisagashi-256.png
  DEPENDS ${moji_icon_pngs} ${moji_icons}/mojisagashi-256.png
  COMMENT "Making the Windows icon file"
  VERBATIM)
add_custom_target(mojisagashi_icon DEPENDS ${MOJI_WINDOWS_ICON})
add_dependencies(mojisagashi mojisagashi_icon)

string(REPLACE "." "," MOJI_PRODUCT_VERSION_COMMAS "${MOJI_PRODUCT_VERSION}")
set(MOJI_WINDOWS_MANIFEST ${moji_generated}/mojisagashi.exe.manifest)
configure_file(${moji_windows}/mojisagashi.exe.manifest ${MOJI_WINDOWS_MANIFEST} @ONLY)
configure_file(${moji_windows}/mojisagashi.rc.in ${moji_generated}/mojisagashi.rc @ONLY)
target_sources(mojisagashi PRIVATE ${moji_generated}/mojisagashi.rc)
set_source_files_properties(${moji_generated}/mojisagashi.rc PROPERTIES
  OBJECT_DEPENDS "${MOJI_WINDOWS_ICON};${MOJI_WINDOWS_MANIFEST}")

install(TARGETS mojisagashi RUNTIME DESTINATION .)

# The Qt libraries the game links and the platform plugin Qt loads at start. The
# plugin's own imports are Qt's and Windows' (tests/windows checks the whole folder).
foreach(moji_qt Core Gui Widgets OpenGL)
  install(FILES $<TARGET_FILE:Qt6::${moji_qt}> DESTINATION .)
endforeach()
install(FILES $<TARGET_FILE:Qt6::QWindowsIntegrationPlugin> DESTINATION platforms)

# MinGW's C++ runtime, which a clean Windows does not have.
set(MOJI_MINGW_RUNTIME_DLLS "")
foreach(moji_dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${moji_dll}
                  OUTPUT_VARIABLE moji_dll_path OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT IS_ABSOLUTE "${moji_dll_path}" OR NOT EXISTS "${moji_dll_path}")
    message(FATAL_ERROR "${CMAKE_CXX_COMPILER} does not know where ${moji_dll} is")
  endif()
  list(APPEND MOJI_MINGW_RUNTIME_DLLS ${moji_dll_path})
endforeach()
install(FILES ${MOJI_MINGW_RUNTIME_DLLS} DESTINATION .)

# Mesa's software OpenGL, for machines whose driver offers less than OpenGL 3.3 (virtual
# machines without 3D acceleration, Remote Desktop, old drivers): the game sets
# QT_OPENGL_DLL to it there (framework/platform/windows/SoftwareOpenGLWindows.cpp).
# scripts/windows.sh brings the folder, from an archive or built from Debian's source.
set(MOJI_MESA_WINDOWS_DIR "" CACHE PATH
    "Folder with Mesa's opengl32sw.dll, libgallium_wgl.dll and licenses/ for Windows")
set(MOJI_MESA_WINDOWS_DLLS "")
if(MOJI_MESA_WINDOWS_DIR)
  foreach(moji_dll opengl32sw.dll libgallium_wgl.dll)
    if(NOT EXISTS "${MOJI_MESA_WINDOWS_DIR}/${moji_dll}")
      message(FATAL_ERROR "MOJI_MESA_WINDOWS_DIR (${MOJI_MESA_WINDOWS_DIR}) holds no ${moji_dll}")
    endif()
    list(APPEND MOJI_MESA_WINDOWS_DLLS "${MOJI_MESA_WINDOWS_DIR}/${moji_dll}")
  endforeach()
  install(FILES ${MOJI_MESA_WINDOWS_DLLS} DESTINATION .)
  install(DIRECTORY "${MOJI_MESA_WINDOWS_DIR}/licenses/" DESTINATION licenses/Mesa)
else()
  message(WARNING "No MOJI_MESA_WINDOWS_DIR: the Windows folder will lack the software OpenGL "
                  "that machines without a 3D driver draw with (scripts/windows.sh brings it)")
endif()

# Debug symbols are half of what the DLLs weigh; players have no use for them. Runs on
# whatever folder is being installed, the deploy folder and CPack's staging alike.
install(CODE "
  file(GLOB_RECURSE moji_binaries \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/*.dll\"
                                  \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/*.exe\")
  foreach(moji_binary IN LISTS moji_binaries)
    execute_process(COMMAND \"${CMAKE_STRIP}\" --strip-unneeded \"\${moji_binary}\"
                    RESULT_VARIABLE moji_strip_status)
    if(NOT moji_strip_status EQUAL 0)
      message(FATAL_ERROR \"Could not strip \${moji_binary}\")
    endif()
  endforeach()")

# The licences of what the folder holds: the game's own, Qt's (LGPL 3), MinGW's runtime
# (GPL 3 with the GCC runtime exception; winpthreads' MIT-style terms) and the font's
# (SIL Open Font License), each as Debian documents it for the very files shipped here,
# and the credit and licence of the KANJIDIC2 data the game holds (CC BY-SA); Mesa's come
# with its DLLs above.
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION . RENAME LICENSE.txt)
install(FILES /usr/share/doc/libqt6core6/copyright DESTINATION licenses RENAME Qt.txt)
install(FILES /usr/share/common-licenses/LGPL-3 DESTINATION licenses RENAME LGPL-3.txt)
install(FILES /usr/share/common-licenses/GPL-3 DESTINATION licenses RENAME GPL-3.txt)
install(FILES /usr/share/doc/gcc-mingw-w64-base/copyright
        DESTINATION licenses RENAME MinGW-GCC-runtime.txt)
install(FILES /usr/share/doc/mingw-w64-common/copyright
        DESTINATION licenses RENAME MinGW-w64-runtime.txt)
if(MOJI_FONT_LICENSE)
  install(FILES ${MOJI_FONT_LICENSE} DESTINATION licenses RENAME NotoSansCJK-OFL.txt)
endif()
install(FILES ${MOJI_KANJIDIC2_NOTICE} DESTINATION licenses)

# The portable zip and the installer. The zip unpacks into one folder named after the
# version; the installer's name says what it is (CPackOptions.cmake).
set(CPACK_GENERATOR ZIP NSIS)
set(MOJI_WINDOWS_PACKAGE_NAME mojisagashi-${PROJECT_VERSION}-win64)
set(CPACK_PACKAGE_FILE_NAME ${MOJI_WINDOWS_PACKAGE_NAME})
set(CPACK_PROJECT_CONFIG_FILE ${moji_windows}/CPackOptions.cmake)
set(CPACK_PACKAGE_INSTALL_DIRECTORY "${MOJI_DISPLAY_NAME}")
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY "${MOJI_DISPLAY_NAME}")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
# A 64-bit, Unicode installer (NSIS builds a 32-bit ANSI one unless told), for all users,
# into Program Files rather than Program Files (x86).
# The installer notes its folder under the vendor's key, and CPack's uninstaller removes
# that entry, but it would leave the vendor's key behind, empty: the uninstaller removes
# it once everything else is gone.
set(CPACK_NSIS_DEFINES "Target amd64-unicode
Function un.onUninstSuccess
  DeleteRegKey /ifempty SHCTX \"Software\\${CPACK_PACKAGE_VENDOR}\"
FunctionEnd")
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_NSIS_PACKAGE_NAME "${MOJI_DISPLAY_NAME}")
set(CPACK_NSIS_DISPLAY_NAME "${MOJI_DISPLAY_NAME}")
set(CPACK_NSIS_MANIFEST_DPI_AWARE ON)
set(CPACK_NSIS_MUI_ICON ${MOJI_WINDOWS_ICON})
set(CPACK_NSIS_MUI_UNIICON ${MOJI_WINDOWS_ICON})
# Add/Remove Programs shows the game's own icon beside its entry.
set(CPACK_NSIS_INSTALLED_ICON_NAME ${MOJI_EXECUTABLE}.exe)
# The Start menu entry; the executable sits at the top of the folder, not in bin/.
set(CPACK_PACKAGE_EXECUTABLES ${MOJI_EXECUTABLE} "${MOJI_DISPLAY_NAME}")
set(CPACK_NSIS_EXECUTABLES_DIRECTORY .)
set(CPACK_NSIS_MUI_FINISHPAGE_RUN ${MOJI_EXECUTABLE}.exe)
# Installing a new version over an old one removes the old one first, so no file of it
# is left behind; a silent install answers that question itself.
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
if(MOJI_HOMEPAGE_URL)
  set(CPACK_NSIS_URL_INFO_ABOUT "${MOJI_HOMEPAGE_URL}")
endif()
