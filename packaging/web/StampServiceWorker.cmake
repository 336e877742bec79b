# Run as the site's last install script, once every other file is in place: writes the
# site's file list and each file's SHA-256 into the installed service worker, by which
# it keeps only this build's bytes, the list of those it keeps only once a player opens
# them (the licence texts and the source archive, which play never reads, and the
# program's other forms, the game in one file and the program as scripts), and a version
# made from those files' names and contents, which names its cache. Another build with
# any file changed has another version, so its worker makes a cache of its own and drops
# the old one.
# Running it again on a stamped site stamps it anew (the tests change a site so).
set(moji_site "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
set(moji_worker "${moji_site}/sw.js")
file(GLOB_RECURSE moji_files RELATIVE "${moji_site}" LIST_DIRECTORIES false "${moji_site}/*")
list(REMOVE_ITEM moji_files sw.js)
list(SORT moji_files)
set(moji_digests "")
set(moji_names "")
set(moji_file_digests "")
set(moji_on_request "")
foreach(name IN LISTS moji_files)
  if(name MATCHES "[\"\\\\]")
    message(FATAL_ERROR "the service worker cannot list ${name}")
  endif()
  file(SHA256 "${moji_site}/${name}" digest)
  string(APPEND moji_digests "${name} ${digest}\n")
  list(APPEND moji_names "\"${name}\"")
  list(APPEND moji_file_digests "\"${digest}\"")
  if(name MATCHES "^(license\\.txt|licenses/.*|source/.*|mojisagashi-single\\.html|mojisagashi-wasm-[0-9]+\\.js)$")
    list(APPEND moji_on_request "\"${name}\"")
  endif()
endforeach()
string(SHA256 moji_version "${moji_digests}")
string(SUBSTRING "${moji_version}" 0 16 moji_version)
list(JOIN moji_names ", " moji_names)
list(JOIN moji_file_digests ", " moji_file_digests)
list(JOIN moji_on_request ", " moji_on_request)

file(READ "${moji_worker}" moji_script)
string(REGEX REPLACE "\nconst version = \"[^\"\n]*\";\n" "\nconst version = \"${moji_version}\";\n"
       moji_stamped "${moji_script}")
string(REGEX REPLACE "\nconst files = \\[[^\n]*\\];\n" "\nconst files = [${moji_names}];\n"
       moji_stamped "${moji_stamped}")
string(REGEX REPLACE "\nconst digests = \\[[^\n]*\\];\n" "\nconst digests = [${moji_file_digests}];\n"
       moji_stamped "${moji_stamped}")
string(REGEX REPLACE "\nconst onRequest = \\[[^\n]*\\];\n" "\nconst onRequest = [${moji_on_request}];\n"
       moji_stamped "${moji_stamped}")
if(NOT moji_stamped MATCHES "\nconst version = \"${moji_version}\";\n"
   OR NOT moji_stamped MATCHES "\nconst files = \\[\""
   OR NOT moji_stamped MATCHES "\nconst digests = \\[\"[0-9a-f]"
   OR NOT moji_stamped MATCHES "\nconst onRequest = \\[\"")
  message(FATAL_ERROR "sw.js holds no version and file list to fill in")
endif()
file(WRITE "${moji_worker}" "${moji_stamped}")
