# Checks of the folder that `cmake --install` deploys for Windows, the one the zip and
# the installer are made from. These run Linux tools on the Windows files, not through
# Wine: the emulator only stands before commands that name a target.
set(moji_deploy ${PROJECT_BINARY_DIR}/deploy)

add_test(NAME windows_deploy
         COMMAND ${CMAKE_COMMAND} --install ${PROJECT_BINARY_DIR} --prefix ${moji_deploy})
set_tests_properties(windows_deploy PROPERTIES FIXTURES_SETUP moji_deployed)

# Every DLL the game, its platform plugin and its software renderer need is shipped or
# comes with Windows.
add_test(NAME windows_deployed_dlls
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/windows/check-deployed-dlls.sh ${moji_deploy})
set_tests_properties(windows_deployed_dlls PROPERTIES
  FIXTURES_REQUIRED moji_deployed ENVIRONMENT "OBJDUMP=${CMAKE_OBJDUMP}")

# The executable's icon, version details and manifest.
add_test(NAME windows_identity
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/windows/check-identity.sh
                 ${moji_deploy}/mojisagashi.exe ${MOJI_DISPLAY_NAME} ${PROJECT_VERSION}
                 ${MOJI_PRODUCT_VERSION})
set_tests_properties(windows_identity PROPERTIES FIXTURES_REQUIRED moji_deployed)

# The zip and the installer, as players get them. A small Windows program stands in for
# the player: it starts the game, waits for its window and closes it as Alt+F4 does.
add_executable(launch_check windows/launch_check.cpp)
target_compile_options(launch_check PRIVATE -municode)
target_compile_definitions(launch_check PRIVATE NOMINMAX WIN32_LEAN_AND_MEAN)
# Static, so that it runs wherever it is put, without the DLLs under test.
target_link_options(launch_check PRIVATE -municode -static)
# It names the DLLs the game has loaded.
target_link_libraries(launch_check PRIVATE psapi)

add_test(NAME windows_packages
         COMMAND ${CMAKE_CPACK_COMMAND} -G "ZIP;NSIS"
         WORKING_DIRECTORY ${PROJECT_BINARY_DIR})
set_tests_properties(windows_packages PROPERTIES FIXTURES_SETUP moji_packaged)
add_test(NAME windows_installer
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/windows/check-installer.sh
                 ${PROJECT_BINARY_DIR}/${MOJI_WINDOWS_PACKAGE_NAME}-setup.exe $<TARGET_FILE:launch_check>)
add_test(NAME windows_portable_zip
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/windows/check-portable-zip.sh
                 ${PROJECT_BINARY_DIR}/${MOJI_WINDOWS_PACKAGE_NAME}.zip $<TARGET_FILE:launch_check>)
set_tests_properties(windows_installer windows_portable_zip PROPERTIES
  FIXTURES_REQUIRED moji_packaged TIMEOUT 300)

# Which OpenGL the deployed game draws with: the driver's where it offers 3.3, the
# software renderer the game carries where it offers only 3.0, and the start-up check's
# message where that renderer is missing too.
add_test(NAME windows_software_opengl
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/windows/check-software-opengl.sh
                 ${moji_deploy} $<TARGET_FILE:launch_check>)
set_tests_properties(windows_software_opengl PROPERTIES FIXTURES_REQUIRED moji_deployed TIMEOUT 300)
