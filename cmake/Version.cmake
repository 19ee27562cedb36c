# The build directory's settings, from its cache, and the packages' version and date, worked out
# when their target is built (doc/DEVELOPMENT.md).

load_cache("${BUILD_DIR}" READ_WITH_PREFIX "" CMAKE_HOME_DIRECTORY CMAKE_PROJECT_NAME
  CMAKE_PROJECT_VERSION CMAKE_BUILD_TYPE CMAKE_CXX_COMPILER CMAKE_CXX_FLAGS CMAKE_EXE_LINKER_FLAGS
  CMAKE_CPACK_COMMAND QVS_GIT QVS_GZIP QVS_HARDENING QVS_MAINTAINER)
set(source "${CMAKE_HOME_DIRECTORY}")
# The commit is the tree's own, whatever repository the caller's environment points git at.
foreach(variable GIT_DIR GIT_WORK_TREE GIT_INDEX_FILE GIT_OBJECT_DIRECTORY GIT_COMMON_DIR)
  unset(ENV{${variable}})
endforeach()

# git in the tree; its output, without the trailing newline, goes to `out`.
function(qvs_git out)
  execute_process(COMMAND ${QVS_GIT} -C ${source} ${ARGN} OUTPUT_VARIABLE output
    OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  set(${out} "${output}" PARENT_SCOPE)
endfunction()

# Sets `version` and `epoch`, and the `count` of commits since the release and the `commit`
# ("HASH TIME") they come from. A clone must be whole and hold no change to a tracked file.
macro(qvs_version)
  file(READ ${source}/cmake/archive-commit.txt archived)
  if(EXISTS ${source}/.git AND QVS_GIT)
    qvs_git(shallow rev-parse --is-shallow-repository)
    qvs_git(changed status --porcelain --untracked-files=no)
    qvs_git(untracked ls-files --others --exclude-standard)
    qvs_git(releases log --no-show-signature --reverse --format=%H
      "-G^project\\(${CMAKE_PROJECT_NAME} VERSION ${CMAKE_PROJECT_VERSION}([^0-9.]|$)" -- CMakeLists.txt)
    string(REGEX MATCH "^[0-9a-f]+" release "${releases}")
    if(shallow)
      message(FATAL_ERROR "A shallow clone cannot count commits: run `git fetch --unshallow`.")
    elseif(NOT changed STREQUAL "")
      message(FATAL_ERROR "A package holds its commit; commit or stash these changes:\n${changed}")
    elseif(NOT release)
      message(FATAL_ERROR "No commit writes project(${CMAKE_PROJECT_NAME} VERSION ${CMAKE_PROJECT_VERSION}")
    endif()
    if(untracked)
      string(REPLACE "\n" " " untracked "${untracked}")
      message(STATUS "Left out of the package, as they are not committed: ${untracked}")
    endif()
    qvs_git(count rev-list --count ${release}..HEAD)
    qvs_git(commit log --no-show-signature -1 "--format=%H %ct" HEAD)
  elseif(archived MATCHES "^([0-9a-f]+ ([0-9]+))\n$")
    set(commit ${CMAKE_MATCH_1})
    set(count 0.${CMAKE_MATCH_2})
    if(EXISTS ${source}/.tarball-version) # our tarball's: the count of its clone
      file(STRINGS ${source}/.tarball-version count)
    endif()
  endif()
  if(NOT "${count} ${commit}" MATCHES "^[0-9.]+ ([0-9a-f]+) ([0-9]+)$")
    message(FATAL_ERROR "Neither a clone with git, nor a tarball of ours, nor a `git archive`.")
  endif()
  string(SUBSTRING ${CMAKE_MATCH_1} 0 12 hash)
  set(epoch ${CMAKE_MATCH_2})
  set(version ${CMAKE_PROJECT_VERSION}+${count}.g${hash})
  if(count STREQUAL "0")
    set(version ${CMAKE_PROJECT_VERSION})
  endif()
endmacro()
