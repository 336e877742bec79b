# The environment in which ctest's Wine (the toolchain file's emulator) runs the Windows
# test programs, and the games that tst_startupcheck starts from them. Windows looks
# for DLLs along PATH, which Wine begins with WINEPATH: Qt's own bin folder, the MinGW
# runtime's folders and Mesa's software renderer, the same files that the deploy step
# copies. Wine shows the Linux file system as drive Z: and splits WINEPATH at ';', escaped
# here so that CMake's lists keep the value whole (list(TRANSFORM) would undo the escape).
if(NOT MOJI_MINGW_RUNTIME_DLLS)
  message(FATAL_ERROR "MOJI_MINGW_RUNTIME_DLLS (packaging/windows) names no MinGW runtime DLLs")
endif()
set(moji_wine_path "Z:$<TARGET_FILE_DIR:Qt6::Core>")
set(moji_runtime_folders "")
foreach(dll IN LISTS MOJI_MINGW_RUNTIME_DLLS)
  get_filename_component(folder "${dll}" REALPATH)
  get_filename_component(folder "${folder}" DIRECTORY)
  list(APPEND moji_runtime_folders "${folder}")
endforeach()
list(REMOVE_DUPLICATES moji_runtime_folders)
foreach(folder IN LISTS moji_runtime_folders)
  string(APPEND moji_wine_path "\\;Z:${folder}")
endforeach()
# Mesa's software renderer, which the tests that force it load by name.
if(MOJI_MESA_WINDOWS_DIR)
  string(APPEND moji_wine_path "\\;Z:${MOJI_MESA_WINDOWS_DIR}")
endif()

# Wine passes QT_* variables on only when named WINEQT_*.
set(MOJI_TEST_ENVIRONMENT
  "WINEPATH=${moji_wine_path}"
  # The plugins of the Qt whose DLLs are on the path, whatever else is installed.
  "WINEQT_PLUGIN_PATH=Z:$<TARGET_FILE_DIR:Qt6::QWindowsIntegrationPlugin>/.."
  # Qt Test prints nothing under Wine without it.
  "WINEQT_FORCE_STDERR_LOGGING=1")
