# Run at install time (Web.cmake sets moji_program, the linked .wasm): puts the program
# into the site in parts, and writes its size and its parts into the installed page,
# which fetches the parts and compiles them as one (a server that compresses them does
# not tell how large they are, so the page's progress bar measures by that size).
# moji_python and moji_web name Python 3 and this folder.
#
# Game portals take no file over 512 KiB, so no part is larger: the program is cut into
# as few parts as that allows, of equal size but the last, so that the parts, fetched
# side by side, arrive about together. The parts keep the program's .wasm ending, by
# which hosts know to compress them (README.md, "Play in a browser").
set(moji_site "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
set(moji_largest_part 524288)
file(SIZE "${moji_program}" moji_wasm_bytes)
math(EXPR moji_part_count "(${moji_wasm_bytes} + ${moji_largest_part} - 1) / ${moji_largest_part}")
math(EXPR moji_part_bytes "(${moji_wasm_bytes} + ${moji_part_count} - 1) / ${moji_part_count}")

# The parts of an earlier install, which may have been more.
file(GLOB moji_old_parts "${moji_site}/mojisagashi-*.wasm")
if(moji_old_parts)
  file(REMOVE ${moji_old_parts})
endif()
find_program(moji_split NAMES split REQUIRED)
execute_process(COMMAND "${moji_split}" --bytes=${moji_part_bytes} --numeric-suffixes=0 --suffix-length=2
                        --additional-suffix=.wasm "${moji_program}" "${moji_site}/mojisagashi-"
                RESULT_VARIABLE moji_failed ERROR_VARIABLE moji_error)
if(moji_failed)
  message(FATAL_ERROR "the program could not be cut into parts: ${moji_error}")
endif()
file(GLOB moji_parts RELATIVE "${moji_site}" "${moji_site}/mojisagashi-*.wasm")
list(SORT moji_parts)
list(LENGTH moji_parts moji_found)
if(NOT moji_found EQUAL moji_part_count)
  message(FATAL_ERROR "the program was cut into ${moji_found} parts, not ${moji_part_count}")
endif()
set(moji_part_names "")
foreach(part IN LISTS moji_parts)
  list(APPEND moji_part_names "\"${part}\"")
endforeach()
list(JOIN moji_part_names ", " moji_part_names)

# The same bytes as scripts, as small, for a page that may load nothing else (one framed
# with `sandbox="allow-scripts"` alone, whose every fetch is cross-origin); loader.js
# asks for them only there, as they are a third larger than the binary parts.
execute_process(COMMAND "${moji_python}" "${moji_web}/program_in_text.py" scripts
                        "${moji_site}" "${moji_program}" ${moji_largest_part}
                OUTPUT_VARIABLE moji_script_parts RESULT_VARIABLE moji_failed ERROR_VARIABLE moji_error)
if(moji_failed)
  message(FATAL_ERROR "the program could not be written as scripts: ${moji_error}")
endif()

file(READ "${moji_site}/index.html" moji_page)
string(REPLACE "\"wasmBytes\": 0, \"wasmParts\": [], \"scriptParts\": []"
               "\"wasmBytes\": ${moji_wasm_bytes}, \"wasmParts\": [${moji_part_names}], \"scriptParts\": ${moji_script_parts}"
               moji_stamped "${moji_page}")
if(moji_stamped STREQUAL moji_page)
  message(FATAL_ERROR "index.html holds no program size and parts to fill in")
endif()
file(WRITE "${moji_site}/index.html" "${moji_stamped}")
