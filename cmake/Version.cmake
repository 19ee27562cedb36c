# The version of the packages made from the tree at SOURCE_DIR and the time their files are dated
# at, for the scripts that make them (Deb.cmake, Tarball.cmake). They run when their targets are
# built, so a package always names the tree as it is then, however long ago the build directory
# was configured.
#
# A release is the commit that writes its version into project() in CMakeLists.txt. That commit's
# packages carry the version alone; the Nth commit after it carries VERSION+N.gHASH, HASH being the
# first 12 hex digits of the commit's name, which dpkg sorts after the release and after every
# earlier commit. The files are dated at the commit. An unpacked source tarball, which is no
# clone, has both in its .tarball-version file. The inputs, with -D: SOURCE_DIR, PROJECT_NAME,
# PROJECT_VERSION and GIT, the git command (empty where there is none).

# git in SOURCE_DIR (or in the directory after IN), blind to the user's and the system's configuration; the rest of the arguments
# are git's. Its output, without the trailing newline, goes to `out`.
function(qvs_git out)
  set(dir "${SOURCE_DIR}")
  set(args ${ARGN})
  if(ARGV1 STREQUAL "IN")
    set(dir "${ARGV2}")
    list(REMOVE_AT args 0 1)
  endif()
  if(NOT GIT)
    message(FATAL_ERROR "git is needed to make the packages of a clone; install it, then \
configure again.")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E env GIT_CONFIG_NOSYSTEM=1 GIT_CONFIG_GLOBAL=/dev/null
    LC_ALL=C ${GIT} -C "${dir}" -c core.autocrlf=false -c core.eol=lf ${args}
    OUTPUT_VARIABLE output ERROR_VARIABLE error RESULT_VARIABLE failed
    OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(failed)
    message(FATAL_ERROR "git ${args} failed in ${dir}: ${error}")
  endif()
  set(${out} "${output}" PARENT_SCOPE)
endfunction()

# Fails, naming them, unless the files that git tracks hold what the commit holds, byte for byte:
# a package is made from the working tree, and must be what its version names. The refresh makes
# git read every file again, so that no line-end conversion hides a change.
function(qvs_require_committed)
  qvs_git(ignored update-index -q --really-refresh)
  qvs_git(changed diff-index --name-only HEAD --)
  if(NOT changed STREQUAL "")
    string(REPLACE "\n" "\n  " changed "${changed}")
    message(FATAL_ERROR "The tree has changes that are not committed:\n  ${changed}\nA package \
holds what its commit holds: commit the changes, or stash them, then build it again. (A file \
that git shows as unchanged is listed when git converts its line ends, as core.autocrlf does.) \
Nothing was made.")
  endif()
endfunction()

# Sets `out_version` and `out_epoch` for the tree.
function(qvs_version out_version out_epoch)
  if(NOT EXISTS "${SOURCE_DIR}/.git")
    if(NOT EXISTS "${SOURCE_DIR}/.tarball-version")
      message(FATAL_ERROR "${SOURCE_DIR} is neither a git clone nor an unpacked source tarball, \
so the version of its packages is not known. Nothing was made.")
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
  qvs_git(shallow rev-parse --is-shallow-repository)
  if(shallow STREQUAL "true")
    message(FATAL_ERROR "${SOURCE_DIR} is a shallow clone: the version counts the commits since \
the release, and some of them are missing. Run `git fetch --unshallow`, then build it again. \
Nothing was made.")
  endif()
  qvs_require_committed()
  qvs_git(release log -1 --no-show-signature --format=%H
    "-Sproject(${PROJECT_NAME} VERSION ${PROJECT_VERSION}" -- CMakeLists.txt)
  if(release STREQUAL "")
    message(FATAL_ERROR "No commit writes `project(${PROJECT_NAME} VERSION ${PROJECT_VERSION}` \
into CMakeLists.txt, so the release that the version counts from is not known. Nothing was made.")
  endif()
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
