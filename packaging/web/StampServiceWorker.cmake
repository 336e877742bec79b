# Run as the site's last install script, once every other file is in place: writes the
# site's file list into the installed service worker, and a version made from those
# files' names and contents, which names its cache. Another build with any file changed
# has another version, so its worker makes a cache of its own and drops the old one.
# Running it again on a stamped site stamps it anew (the tests change a site so).
set(moji_site "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
set(moji_worker "${moji_site}/sw.js")
file(GLOB_RECURSE moji_files RELATIVE "${moji_site}" LIST_DIRECTORIES false "${moji_site}/*")
list(REMOVE_ITEM moji_files sw.js)
list(SORT moji_files)
set(moji_digests "")
set(moji_names "")
foreach(name IN LISTS moji_files)
  if(name MATCHES "[\"\\\\]")
    message(FATAL_ERROR "the service worker cannot list ${name}")
  endif()
  file(SHA256 "${moji_site}/${name}" digest)
  string(APPEND moji_digests "${name} ${digest}\n")
  list(APPEND moji_names "\"${name}\"")
endforeach()
string(SHA256 moji_version "${moji_digests}")
string(SUBSTRING "${moji_version}" 0 16 moji_version)
list(JOIN moji_names ", " moji_names)

file(READ "${moji_worker}" moji_script)
string(REGEX REPLACE "\nconst version = \"[^\"\n]*\";\n" "\nconst version = \"${moji_version}\";\n"
       moji_stamped "${moji_script}")
string(REGEX REPLACE "\nconst files = \\[[^\n]*\\];\n" "\nconst files = [${moji_names}];\n"
       moji_stamped "${moji_stamped}")
if(NOT moji_stamped MATCHES "\nconst version = \"${moji_version}\";\n"
   OR NOT moji_stamped MATCHES "\nconst files = \\[\"")
  message(FATAL_ERROR "sw.js holds no version and file list to fill in")
endif()
file(WRITE "${moji_worker}" "${moji_stamped}")
