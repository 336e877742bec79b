# Checks of what the game installs and ships: the staged `cmake --install` (its exact
# file list, the desktop entry, the AppStream metainfo and the icons), the game's own
# idea of its application ID, and the Debian package, unpacked into a scratch root and
# started from its desktop entry's Exec line.
# Needs desktop-file-utils, appstream, dpkg-dev, file, x11-utils and lintian
# (scripts/install-deps.sh).
set(moji_install_scripts ${CMAKE_CURRENT_SOURCE_DIR}/install)
set(moji_install_work ${CMAKE_CURRENT_BINARY_DIR}/install)
set(moji_stage ${moji_install_work}/stage)
set(moji_installed_files ${moji_install_scripts}/installed-files.txt)

add_test(NAME install_stage
         COMMAND ${moji_install_scripts}/stage-install.sh ${PROJECT_BINARY_DIR} ${moji_stage})
set_tests_properties(install_stage PROPERTIES
  FIXTURES_SETUP moji_staged ENVIRONMENT "CMAKE=${CMAKE_COMMAND}")

add_test(NAME install_files
         COMMAND ${moji_install_scripts}/check-files.sh ${moji_stage} ${moji_installed_files})
add_test(NAME install_desktop_entry
         COMMAND ${moji_install_scripts}/check-desktop-entry.sh ${moji_stage} ${MOJI_APP_ID}
                 ${MOJI_WM_CLASS} ${PROJECT_SOURCE_DIR}/resources/icons)
add_test(NAME install_metainfo
         COMMAND ${moji_install_scripts}/check-metainfo.sh ${moji_stage} ${MOJI_APP_ID}
                 ${MOJI_EXECUTABLE} ${PROJECT_VERSION} ${PROJECT_SOURCE_DIR}
                 ${moji_install_work}/metainfo)
set_tests_properties(install_metainfo PROPERTIES ENVIRONMENT "CMAKE=${CMAKE_COMMAND}")

moji_add_test(install_app_identity install/tst_appidentity.cpp)
target_compile_definitions(install_app_identity PRIVATE
  MOJI_APP_ID="${MOJI_APP_ID}"
  MOJI_WM_CLASS="${MOJI_WM_CLASS}"
  MOJI_INSTALLED_ICON_32="${moji_stage}/usr/share/icons/hicolor/32x32/apps/${MOJI_APP_ID}.png"
  MOJI_INSTALLED_DESKTOP_ENTRY="${moji_stage}/usr/share/applications/${MOJI_APP_ID}.desktop")

set_tests_properties(install_files install_desktop_entry install_metainfo install_app_identity
  PROPERTIES FIXTURES_REQUIRED moji_staged TIMEOUT 300)

# The package is what users run, so it is built from the plain build only: one made
# with sanitizers would need their run-time libraries and is never shipped.
if(NOT MOJI_SANITIZE)
  execute_process(COMMAND dpkg --print-architecture
                  OUTPUT_VARIABLE moji_deb_arch OUTPUT_STRIP_TRAILING_WHITESPACE)
  set(moji_deb_dir ${moji_install_work}/deb)
  set(moji_deb ${moji_deb_dir}/mojisagashi_${PROJECT_VERSION}_${moji_deb_arch}.deb)

  add_test(NAME package_deb
           COMMAND ${moji_install_scripts}/build-deb.sh ${PROJECT_BINARY_DIR} ${moji_deb_dir}
                   ${PROJECT_VERSION} ${moji_installed_files})
  set_tests_properties(package_deb PROPERTIES
    FIXTURES_SETUP moji_deb ENVIRONMENT "CPACK=${CMAKE_CPACK_COMMAND}" TIMEOUT 600)

  add_test(NAME package_deb_runs
           COMMAND ${moji_install_scripts}/run-from-deb.sh ${moji_deb} ${MOJI_APP_ID})
  # Lintian's notes (I:) include missing hardening: a build with Debian's flags and the
  # optimizer, which _FORTIFY_SOURCE needs, is held to none of them; any other build to
  # no error and no warning.
  if(MOJI_HARDEN AND NOT CMAKE_BUILD_TYPE STREQUAL Debug)
    set(moji_lintian_fails_on error,warning,info)
  else()
    set(moji_lintian_fails_on error,warning)
  endif()
  add_test(NAME package_deb_lintian
           COMMAND ${moji_install_scripts}/check-lintian.sh ${moji_deb} ${moji_lintian_fails_on})
  set_tests_properties(package_deb_runs package_deb_lintian PROPERTIES
    FIXTURES_REQUIRED moji_deb TIMEOUT 300)
endif()
