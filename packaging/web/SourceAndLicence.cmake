# Run at install time (Web.cmake sets its inputs): packs the game's source into the site
# and writes the site's license.txt, which names that archive and what it was made from.
#
# GPL 3 asks that the source beside the program be the source it was built from, so the
# archive is made from what this build read, by one rule:
# - a git checkout with nothing changed or added: `git archive` of the commit, exactly;
# - a git checkout with changes not yet committed (or files not yet added): the files
#   git lists there (tracked and untracked, none it ignores), as they are on disk, with
#   a warning, and license.txt says so: such a site is for testing, not for publishing;
# - a tree without git, such as one unpacked from this archive: every file in it but
#   build folders (build*/, out/, this build's own folder) and node_modules/, which
#   gives back the files the archive held.
# A checkout that git cannot read (a .git that git refuses) stops the install rather
# than guess. The archive's names and times are fixed, so the same tree makes the same
# archive.
set(moji_site "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
set(moji_top mojisagashi-${moji_version})
set(moji_archive "${moji_site}/${moji_source_archive}")
get_filename_component(moji_archive_dir "${moji_archive}" DIRECTORY)
file(MAKE_DIRECTORY "${moji_archive_dir}")

# A macro, so that the OUTPUT_VARIABLE it is given lands in its caller's scope.
macro(moji_run)
  execute_process(${ARGV} RESULT_VARIABLE moji_failed ERROR_VARIABLE moji_error)
  if(moji_failed)
    string(REPLACE ";" " " moji_command "${ARGV}")
    message(FATAL_ERROR "the site's source archive could not be made: ${moji_command}: ${moji_error}")
  endif()
endmacro()

# Packs the files `names` lists (relative to the source folder) with GNU tar, under the
# archive's top folder, every entry with the time `epoch`.
function(moji_pack names epoch)
  find_program(moji_tar NAMES tar REQUIRED)
  list(SORT names)
  string(REPLACE ";" "\n" list "${names}")
  set(list_file "${moji_binary_dir}/packaging/web/source-files.txt")
  file(WRITE "${list_file}" "${list}\n")
  moji_run(COMMAND "${moji_tar}" --create --file=- --directory=${moji_source_dir}
                   --verbatim-files-from --files-from=${list_file} --no-recursion
                   --sort=name --format=gnu --owner=0 --group=0 --numeric-owner
                   --mode=u+rw,go=rX --mtime=@${epoch} --transform=s,^,${moji_top}/,S
           COMMAND "${moji_gzip}" -9 -n
           OUTPUT_FILE "${moji_archive}")
endfunction()

find_program(moji_gzip NAMES gzip REQUIRED)
# This build's own folder, where it lies inside the source tree, is never source.
file(RELATIVE_PATH moji_binary_in_source "${moji_source_dir}" "${moji_binary_dir}")
if(moji_binary_in_source STREQUAL "" OR moji_binary_in_source MATCHES "^\\.\\./")
  set(moji_binary_in_source "")
endif()
function(moji_is_source name result)
  set(${result} TRUE PARENT_SCOPE)
  if(NOT moji_binary_in_source STREQUAL "")
    string(LENGTH "${moji_binary_in_source}/" length)
    string(SUBSTRING "${name}" 0 ${length} start)
    if(start STREQUAL "${moji_binary_in_source}/")
      set(${result} FALSE PARENT_SCOPE)
    endif()
  endif()
endfunction()

if(EXISTS "${moji_source_dir}/.git")
  find_program(moji_git NAMES git REQUIRED)
  set(git "${moji_git}" -C "${moji_source_dir}" -c core.quotePath=true)
  set(outside "")
  if(NOT moji_binary_in_source STREQUAL "")
    set(outside ":(exclude)${moji_binary_in_source}")
  endif()
  moji_run(COMMAND ${git} rev-parse --verify HEAD OUTPUT_VARIABLE commit OUTPUT_STRIP_TRAILING_WHITESPACE)
  moji_run(COMMAND ${git} show -s --format=%ct HEAD OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE)
  moji_run(COMMAND ${git} status --porcelain --untracked-files=all -- . ${outside} OUTPUT_VARIABLE changes)
  if(changes STREQUAL "")
    moji_run(COMMAND ${git} archive --format=tar --prefix=${moji_top}/ ${commit}
             COMMAND "${moji_gzip}" -9 -n
             OUTPUT_FILE "${moji_archive}")
    set(moji_source_revision "(git commit ${commit}, packed by git archive)")
  else()
    message(WARNING "The source tree has changes not yet committed: the site's source archive "
                    "holds the files as they are on disk, not commit ${commit}. Commit them "
                    "before building a site to publish.")
    moji_run(COMMAND ${git} ls-files --cached --others --exclude-standard -- . ${outside}
             OUTPUT_VARIABLE listed)
    string(REGEX REPLACE "\n$" "" listed "${listed}")
    string(REPLACE "\n" ";" listed "${listed}")
    set(names "")
    foreach(name IN LISTS listed)
      # git quotes a name with unusual characters; the game's tree has none, and a
      # guessed name would pack the wrong file.
      if(name MATCHES "^\"")
        message(FATAL_ERROR "the site's source archive cannot hold ${name}: rename it")
      endif()
      # A tracked file deleted on disk is not part of what was built.
      if(EXISTS "${moji_source_dir}/${name}")
        list(APPEND names "${name}")
      endif()
    endforeach()
    list(REMOVE_DUPLICATES names)
    moji_pack("${names}" "${epoch}")
    set(moji_source_revision
        "(git commit ${commit} WITH CHANGES NOT YET COMMITTED: a site built for testing)")
  endif()
else()
  file(GLOB_RECURSE found RELATIVE "${moji_source_dir}" LIST_DIRECTORIES false "${moji_source_dir}/*")
  set(names "")
  foreach(name IN LISTS found)
    moji_is_source("${name}" keep)
    if(keep AND NOT name MATCHES "^(build[^/]*|out)/|(^|/)node_modules/")
      list(APPEND names "${name}")
    endif()
  endforeach()
  if(DEFINED ENV{SOURCE_DATE_EPOCH})
    set(epoch "$ENV{SOURCE_DATE_EPOCH}")
  else()
    file(TIMESTAMP "${moji_source_dir}/CMakeLists.txt" epoch "%s" UTC)
  endif()
  moji_pack("${names}" "${epoch}")
  set(moji_source_revision "(packed from a source tree without git history)")
endif()

# license.txt: the template filled in, the game's MIT licence at its end.
file(READ "${moji_source_dir}/LICENSE" moji_mit_text)
string(STRIP "${moji_mit_text}" moji_mit_text)
string(REPLACE "+" "%2B" moji_qt_debian_version_url "${moji_qt_debian_version}")
set(moji_qt_patch_lines "")
foreach(name IN LISTS moji_qt_patch_names)
  string(APPEND moji_qt_patch_lines "    licenses/qt-patches/${name}\n")
endforeach()
string(REGEX REPLACE "\n$" "" moji_qt_patch_lines "${moji_qt_patch_lines}")
file(READ "${CMAKE_CURRENT_LIST_DIR}/license.txt.in" moji_template)
string(CONFIGURE "${moji_template}" moji_licence @ONLY)
file(WRITE "${moji_site}/license.txt" "${moji_licence}")
