# The version of the packages made from the tree at SOURCE_DIR and the time their files are dated
# at, for the scripts that make them (Deb.cmake, Tarball.cmake), which run when their targets are
# built: a package names the tree as it is then, however long ago the build directory was
# configured. The inputs, with -D: SOURCE_DIR, BUILD_DIR, PROJECT_NAME, PROJECT_VERSION and GIT.
#
# A release is the oldest commit that writes `project(NAME VERSION X.Y.Z` into CMakeLists.txt. Its
# packages are X.Y.Z; the Nth commit after it makes X.Y.Z+N.gHASH, HASH being the first 12 hex
# digits of the commit's name, which dpkg sorts after the release and after every earlier commit.
# The files are dated at the commit. An unpacked source tarball, which is no clone, has both in
# its .tarball-version file.

include(${CMAKE_CURRENT_LIST_DIR}/Lines.cmake)

# git blinded to the environment's repository, to the user's and the system's configuration and
# attributes, and to line-end conversion; but for the directories the user declared safe.
set(qvs_git_env ${CMAKE_COMMAND} -E env --unset=GIT_DIR --unset=GIT_WORK_TREE
  --unset=GIT_INDEX_FILE --unset=GIT_OBJECT_DIRECTORY GIT_CONFIG_NOSYSTEM=1
  GIT_CONFIG_GLOBAL=/dev/null GIT_ATTR_NOSYSTEM=1 LC_ALL=C)
set(qvs_git_options -c core.autocrlf=false -c core.eol=lf -c core.attributesFile=/dev/null
  -c core.quotePath=false)
foreach(scope --system --global)
  if(GIT)
    execute_process(COMMAND ${GIT} config ${scope} --includes --get-all safe.directory
      OUTPUT_VARIABLE safe ERROR_QUIET)
    string(REGEX MATCHALL "[^\n]+" safe "${safe}")
    foreach(dir IN LISTS safe)
      list(APPEND qvs_git_options -c "safe.directory=${dir}")
    endforeach()
  endif()
endforeach()

# git in SOURCE_DIR, or in the directory after IN; its output, without the trailing newline, goes
# to `out`.
function(qvs_git out)
  set(dir "${SOURCE_DIR}")
  set(args ${ARGN})
  if(ARGV1 STREQUAL "IN")
    set(dir "${ARGV2}")
    list(REMOVE_AT args 0 1)
  endif()
  if(NOT GIT)
    message(FATAL_ERROR "git is needed to make the packages of a clone; install it, then \
configure again. Nothing was made.")
  endif()
  execute_process(COMMAND ${qvs_git_env} ${GIT} -C "${dir}" ${qvs_git_options} ${args}
    OUTPUT_VARIABLE output ERROR_VARIABLE error RESULT_VARIABLE failed
    OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(failed)
    list(JOIN args " " command)
    message(FATAL_ERROR "git ${command} failed in ${dir}: ${error}")
  endif()
  set(${out} "${output}" PARENT_SCOPE)
endfunction()

# Fails, naming them, unless every file of the commit is in the working tree with the commit's
# bytes, as git hashes them with no conversion at all: a package is built from the working tree,
# and must be what its version names.
function(qvs_require_committed)
  qvs_git(listing ls-tree -r HEAD)
  set(paths "")
  set(expected "")
  set(changed "")
  string(APPEND listing "\n")
  while(NOT listing STREQUAL "")
    qvs_pop_line(listing entry)
    if(NOT entry MATCHES "^([0-7]+) blob ([0-9a-f]+)\t([^\"].*)$")
      message(FATAL_ERROR "The commit holds an entry that cannot be packaged: ${entry}")
    endif()
    set(file "${SOURCE_DIR}/${CMAKE_MATCH_3}")
    if(CMAKE_MATCH_1 STREQUAL "120000")
      file(READ_SYMLINK "${file}" target)
      qvs_git(committed cat-file blob ${CMAKE_MATCH_2})
      if(NOT IS_SYMLINK "${file}" OR NOT target STREQUAL committed)
        string(APPEND changed "  ${CMAKE_MATCH_3}\n")
      endif()
    elseif(NOT EXISTS "${file}" OR IS_SYMLINK "${file}" OR IS_DIRECTORY "${file}")
      string(APPEND changed "  ${CMAKE_MATCH_3}\n")
    else()
      string(APPEND paths "${CMAKE_MATCH_3}\n")
      string(APPEND expected "${CMAKE_MATCH_2}\n")
    endif()
  endwhile()
  file(WRITE "${BUILD_DIR}/CMakeFiles/tracked-files.txt" "${paths}")
  execute_process(COMMAND ${qvs_git_env} ${GIT} -C "${SOURCE_DIR}" ${qvs_git_options}
    hash-object --no-filters --stdin-paths INPUT_FILE "${BUILD_DIR}/CMakeFiles/tracked-files.txt"
    OUTPUT_VARIABLE hashed COMMAND_ERROR_IS_FATAL ANY)
  while(NOT paths STREQUAL "")
    qvs_pop_line(paths path)
    qvs_pop_line(expected blob)
    qvs_pop_line(hashed sum)
    if(NOT sum STREQUAL blob)
      string(APPEND changed "  ${path}\n")
    endif()
  endwhile()
  if(NOT changed STREQUAL "")
    message(FATAL_ERROR "The tree has changes that are not committed:\n${changed}A package holds \
what its commit holds: commit the changes, or stash them, then build it again. (A file that git \
shows as unchanged is listed when git converts its line ends, as core.autocrlf does.) Nothing \
was made.")
  endif()
endfunction()

# Sets `out_version` and `out_epoch` for the tree; fails on a SOURCE_DATE_EPOCH that is no time.
function(qvs_version out_version out_epoch)
  string(LENGTH "$ENV{SOURCE_DATE_EPOCH}" digits)
  if(DEFINED ENV{SOURCE_DATE_EPOCH} AND (NOT "$ENV{SOURCE_DATE_EPOCH}" MATCHES "^[0-9]+$"
      OR digits GREATER 10))
    message(FATAL_ERROR "SOURCE_DATE_EPOCH is \"$ENV{SOURCE_DATE_EPOCH}\", which is not a number \
of seconds since 1970 of at most ten digits: set it to one, or unset it. Nothing was made.")
  endif()
  if(EXISTS "${SOURCE_DIR}/.tarball-version")
    if(EXISTS "${SOURCE_DIR}/.git")
      message(FATAL_ERROR "${SOURCE_DIR} is both a git clone and an unpacked source tarball (it \
holds .tarball-version), so the version of its packages is not known. Nothing was made.")
    endif()
    file(READ "${SOURCE_DIR}/.tarball-version" recorded)
    string(REGEX MATCH "^([0-9.]+)(\\+[0-9]+\\.g[0-9a-f]+)? ([0-9]+)\n$" valid "${recorded}")
    if(NOT valid OR NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
      message(FATAL_ERROR "${SOURCE_DIR}/.tarball-version does not hold a version of \
${PROJECT_VERSION} and a time. Nothing was made.")
    endif()
    set(${out_version} "${CMAKE_MATCH_1}${CMAKE_MATCH_2}" PARENT_SCOPE)
    set(${out_epoch} "${CMAKE_MATCH_3}" PARENT_SCOPE)
    return()
  endif()
  if(NOT EXISTS "${SOURCE_DIR}/.git")
    message(FATAL_ERROR "${SOURCE_DIR} is neither a git clone nor an unpacked source tarball, \
so the version of its packages is not known. Nothing was made.")
  endif()
  qvs_git(shallow rev-parse --is-shallow-repository)
  if(shallow STREQUAL "true")
    message(FATAL_ERROR "${SOURCE_DIR} is a shallow clone: the version counts the commits since \
the release, and some of them are missing. Run `git fetch --unshallow`, then build it again. \
Nothing was made.")
  endif()
  qvs_require_committed()
  set(line "project(${PROJECT_NAME} VERSION ${PROJECT_VERSION}")
  file(READ "${SOURCE_DIR}/CMakeLists.txt" text)
  string(FIND "\n${text}" "\n${line}" first)
  string(FIND "${text}" "${line}" last REVERSE)
  if(first EQUAL -1 OR NOT first EQUAL last)
    message(FATAL_ERROR "CMakeLists.txt must write `${line}` once, on one line of its own, for \
the release it names to be found. Nothing was made.")
  endif()
  qvs_git(releases log --reverse --no-show-signature --format=%H "-S${line}" -- CMakeLists.txt)
  string(REGEX MATCH "^[0-9a-f]+" release "${releases}")
  qvs_git(count rev-list --count "${release}..HEAD")
  qvs_git(head log -1 --no-show-signature --format=%H:%ct HEAD)
  string(REGEX MATCH "^([0-9a-f]+):([0-9]+)$" head "${head}")
  string(SUBSTRING "${CMAKE_MATCH_1}" 0 12 name)
  set(version ${PROJECT_VERSION})
  if(count GREATER 0)
    set(version ${PROJECT_VERSION}+${count}.g${name})
  endif()
  set(${out_version} ${version} PARENT_SCOPE)
  set(${out_epoch} ${CMAKE_MATCH_2} PARENT_SCOPE)
endfunction()

# Writes the checksum file beside `file`, as `sha256sum -c` reads it: the last step of making a
# package, once it has been checked.
function(qvs_write_checksum file)
  file(SHA256 "${file}" sum)
  get_filename_component(name "${file}" NAME)
  file(WRITE "${file}.sha256" "${sum}  ${name}\n")
  message(STATUS "Made ${file}, and its checksum beside it")
endfunction()
