# Run as an install script: writes the size of the installed program into the installed
# page, which measures its progress bar by it (a server that compresses the program
# does not tell its size).
set(moji_site "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
file(SIZE "${moji_site}/mojisagashi.wasm" moji_wasm_bytes)
file(READ "${moji_site}/index.html" moji_page)
string(REPLACE "\"wasmBytes\": 0" "\"wasmBytes\": ${moji_wasm_bytes}" moji_stamped "${moji_page}")
if(moji_stamped STREQUAL moji_page)
  message(FATAL_ERROR "index.html holds no program size to fill in")
endif()
file(WRITE "${moji_site}/index.html" "${moji_stamped}")
