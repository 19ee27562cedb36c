# Writes the source tarball, OUTPUT_DIR/NAME-VERSION.tar.gz, and its checksum file beside it:
# exactly the files that git tracks in SOURCE_DIR, as HEAD holds them, made by `git archive`, so
# the tarball is the same to the byte from every clone of a commit, wherever it lies and whatever
# the umask. The inputs come with -D:
#
#   SOURCE_DIR   the top of the clone
#   OUTPUT_DIR   where the tarball goes
#   NAME         the tarball's name, before the version
#   VERSION      the project's version
#   UNRELEASED   true when CHANGELOG.md lists unreleased changes: the version then ends in
#                +unreleased. and the digest of the files packed (cmake/SourceDigest.cmake)
#   GIT, GZIP    the commands
#
# It refuses a tree with uncommitted changes to tracked files, naming them, since the tarball
# would not hold them, and warns of untracked files, naming them, since it leaves them out. It
# removes the tarball and the checksum of this version before it makes them again, and a failure
# on the way leaves neither behind.

cmake_policy(VERSION 3.21)
include(${CMAKE_CURRENT_LIST_DIR}/SourceDigest.cmake)

foreach(input SOURCE_DIR OUTPUT_DIR NAME VERSION UNRELEASED GIT GZIP)
  if(NOT DEFINED ${input})
    message(FATAL_ERROR "${CMAKE_CURRENT_LIST_FILE} needs -D${input}=...")
  endif()
endforeach()

if(NOT GIT)
  message(FATAL_ERROR "git is needed to make the source tarball (Debian and Ubuntu: apt-get \
install git); configure again once it is installed.")
endif()

# Runs git in the clone; its output, with the trailing newline kept, goes to `out`.
function(qvs_git out)
  execute_process(COMMAND ${GIT} -C ${SOURCE_DIR} -c core.quotePath=false ${ARGN}
    OUTPUT_VARIABLE output ERROR_VARIABLE error RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "git ${ARGN} failed in ${SOURCE_DIR}: ${error}")
  endif()
  set(${out} "${output}" PARENT_SCOPE)
endfunction()

# ---- The clone and its state ---------------------------------------------------------------------

execute_process(COMMAND ${GIT} -C ${SOURCE_DIR} rev-parse --show-toplevel
  OUTPUT_VARIABLE top OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE failed)
file(REAL_PATH "${SOURCE_DIR}" source)
if(NOT failed)
  file(REAL_PATH "${top}" top)
endif()
if(failed OR NOT top STREQUAL source)
  message(FATAL_ERROR "${SOURCE_DIR} is not the top of a git clone: the source tarball holds the \
files that git tracks, so it is made from a clone of the project.")
endif()

qvs_git(status status --porcelain=v1 --untracked-files=normal)
string(REGEX MATCHALL "\n[?][?] [^\n]*" untracked "\n${status}")
string(REGEX MATCHALL "\n[^?\n][^\n]*" changed "\n${status}")
if(NOT changed STREQUAL "")
  string(REPLACE ";" "" changed "${changed}")
  message(FATAL_ERROR "The tree has changes that are not committed:${changed}\nThe source \
tarball holds only what HEAD holds: commit the changes, or stash them, and build it again.")
endif()
if(NOT untracked STREQUAL "")
  string(REPLACE ";" "" untracked "${untracked}")
  message(WARNING "Left out of the source tarball, which holds only the files git tracks:\
${untracked}")
endif()

# ---- The files packed, and the version they make ------------------------------------------------

# `git ls-tree` lists each tracked file of HEAD: its mode, type and object, a tab, its path.
qvs_git(listing ls-tree -r --full-tree HEAD)
string(REGEX MATCHALL "[^\n]+" entries "${listing}")
if(entries STREQUAL "")
  message(FATAL_ERROR "HEAD of ${SOURCE_DIR} tracks no file: there is nothing to pack.")
endif()
set(paths "")
set(digested "")
set(blob ${OUTPUT_DIR}/.source-tarball-blob)
foreach(entry IN LISTS entries)
  string(FIND "${entry}" ";" semicolon)
  if(NOT semicolon EQUAL -1 OR NOT entry MATCHES "^[0-7]+ blob ([0-9a-f]+)\t([^\"].*)$")
    message(FATAL_ERROR "HEAD tracks an entry this script cannot pack exactly: \"${entry}\"")
  endif()
  set(object ${CMAKE_MATCH_1})
  set(path "${CMAKE_MATCH_2}")
  list(APPEND paths "${path}")
  if(UNRELEASED)
    qvs_is_source("${path}" covered)
    if(NOT covered)
      message(FATAL_ERROR "${path} is tracked but lies outside the directories that name an \
unreleased version (QVS_SOURCE_DIRS in cmake/SourceDigest.cmake); add its directory there.")
    endif()
    execute_process(COMMAND ${GIT} -C ${SOURCE_DIR} cat-file blob ${object} OUTPUT_FILE ${blob}
      COMMAND_ERROR_IS_FATAL ANY)
    file(SHA256 ${blob} sum)
    file(REMOVE ${blob})
    list(APPEND digested "${path}\t${sum}")
  endif()
endforeach()
list(SORT paths)
if(UNRELEASED)
  qvs_digest("${digested}" digest)
  set(VERSION ${VERSION}+unreleased.${digest})
endif()

# ---- The tarball -----------------------------------------------------------------------------------

set(base ${NAME}-${VERSION})
set(tarball ${OUTPUT_DIR}/${base}.tar.gz)
set(partial ${tarball}.partial)
file(REMOVE ${tarball} ${tarball}.sha256 ${partial})
execute_process(
  COMMAND ${GIT} -C ${SOURCE_DIR} archive --format=tar --prefix=${base}/ HEAD
  COMMAND ${GZIP} -9 -n
  OUTPUT_FILE ${partial} ERROR_VARIABLE error RESULTS_VARIABLE results)
if(NOT results STREQUAL "0;0")
  file(REMOVE ${partial})
  message(FATAL_ERROR "git archive or gzip failed (statuses ${results}): ${error}")
endif()

# The tarball must hold every tracked file and nothing else, each under the tarball's directory.
execute_process(COMMAND tar -tzf ${partial} OUTPUT_VARIABLE packed RESULT_VARIABLE failed)
string(REGEX MATCHALL "[^\n]*[^/\n](\n|$)" packed "${packed}")
list(TRANSFORM packed REPLACE "\n$" "")
list(SORT packed)
set(expected ${paths})
list(TRANSFORM expected PREPEND ${base}/)
if(failed OR NOT packed STREQUAL expected)
  file(REMOVE ${partial})
  message(FATAL_ERROR "The tarball does not hold exactly the tracked files; nothing was written.")
endif()

file(RENAME ${partial} ${tarball})
file(SHA256 ${tarball} sum)
file(WRITE ${tarball}.sha256 "${sum}  ${base}.tar.gz\n")
list(LENGTH paths count)
message(STATUS "${tarball}: ${count} files, as commit HEAD holds them")
