# Cross-builds the game for 64-bit Windows on Debian with MinGW-w64 (posix threads, as
# the Qt it links was built with). Pass the Windows Qt's prefix as MOJI_QT_WINDOWS_PREFIX;
# moc, rcc and uic are the Linux ones of the same Qt version (qt6-base-dev-tools).
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=packaging/windows/mingw-w64-x86_64.cmake \
#         -DMOJI_QT_WINDOWS_PREFIX=/path/to/qt6-mingw-6.4.2-x86_64
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)
set(MOJI_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER /usr/bin/${MOJI_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER /usr/bin/${MOJI_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER /usr/bin/${MOJI_MINGW_TRIPLE}-windres)
set(CMAKE_OBJDUMP /usr/bin/${MOJI_MINGW_TRIPLE}-objdump)
set(CMAKE_STRIP /usr/bin/${MOJI_MINGW_TRIPLE}-strip)

# Try-compiles read this file again; they need the prefix too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES MOJI_QT_WINDOWS_PREFIX)
if(NOT MOJI_QT_WINDOWS_PREFIX AND DEFINED ENV{MOJI_QT_WINDOWS_PREFIX})
  set(MOJI_QT_WINDOWS_PREFIX $ENV{MOJI_QT_WINDOWS_PREFIX})
endif()
set(CMAKE_FIND_ROOT_PATH /usr/${MOJI_MINGW_TRIPLE} ${MOJI_QT_WINDOWS_PREFIX})
set(CMAKE_PREFIX_PATH ${MOJI_QT_WINDOWS_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Qt's build tools run here, so they come from the Linux Qt.
set(QT_HOST_PATH /usr)
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake)

# ctest runs the test programs through Wine.
set(CMAKE_CROSSCOMPILING_EMULATOR /usr/lib/wine/wine64)
