# Checks the framework's layering from its sources: each layer includes only the layers
# beneath it and the ports' contract (platform/Port.h); only a port's own folder
# includes that port's files; and nothing outside the port folders asks which platform
# it is built for, but GLU's header, whose calling convention differs on Windows.
# usage: cmake -DROOT=<source root> -P check_layers.cmake
cmake_minimum_required(VERSION 3.25)

# What a folder of framework/ may include besides itself, lowest layer first.
set(layers core scene render widgets platform)
set(ports desktop linux windows web)
set(problems "")

function(allowed_folders folder out)
  # The folders a file in `folder` may include from.
  set(result "")
  if(folder MATCHES "^platform/(.+)$")
    # A port: every shared layer, the ports' contract and its own folder.
    set(result ${layers} "platform/${CMAKE_MATCH_1}")
  else()
    foreach(layer IN LISTS layers)
      list(APPEND result ${layer})
      if(layer STREQUAL folder)
        break()
      endif()
    endforeach()
  endif()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE sources RELATIVE "${ROOT}" "${ROOT}/framework/*.h" "${ROOT}/framework/*.cpp"
     "${ROOT}/app/*.h" "${ROOT}/app/*.cpp" "${ROOT}/ui/*.h" "${ROOT}/ui/*.cpp"
     "${ROOT}/stage/*.h" "${ROOT}/stage/*.cpp")
foreach(source IN LISTS sources)
  file(STRINGS "${ROOT}/${source}" lines)
  string(REGEX MATCH "^framework/(.+)/[^/]+$" in_framework "${source}")
  set(folder "${CMAKE_MATCH_1}")
  if(in_framework)
    allowed_folders("${folder}" allowed)
  endif()
  foreach(line IN LISTS lines)
    if(line MATCHES "^#include \"framework/(.+)/[^/]+\"")
      set(included "${CMAKE_MATCH_1}")
      set(included_line "${line}")
      if(line MATCHES "\"framework/platform/Port.h\"")
        continue()  # the ports' contract, for everyone
      endif()
      if(in_framework)
        list(FIND allowed "${included}" found)
        if(found EQUAL -1)
          list(APPEND problems "${source} (framework/${folder}) includes upward or across: ${included_line}")
        endif()
      elseif(included MATCHES "^platform/")
        list(APPEND problems "${source} reaches into a port: ${included_line}")
      endif()
    elseif(line MATCHES "^#(if|ifdef|ifndef|elif).*(_WIN32|__EMSCRIPTEN__|__GLIBC__|__linux__|Q_OS_)")
      if(NOT folder MATCHES "^platform/(linux|windows|web|desktop)$" AND
         NOT source STREQUAL "framework/scene/Glu.h")
        list(APPEND problems "${source} branches on the platform: ${line}")
      endif()
    endif()
  endforeach()
endforeach()

if(problems)
  list(JOIN problems "\n  " text)
  message(FATAL_ERROR "Layering broken:\n  ${text}")
endif()
list(LENGTH sources count)
message(STATUS "${count} files keep to their layers")
