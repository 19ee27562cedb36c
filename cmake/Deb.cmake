# Replaces this build directory's package and its checksum in BUILD_DIR/deb with those of the
# commit: `git archive` of HEAD (or the unpacked archive as it stands) built with the build
# directory's settings, in a scratch directory under TMPDIR that it removes. Nothing else in
# BUILD_DIR/deb is touched, nor anything through a link.

cmake_minimum_required(VERSION 3.21) # find_program() takes only what it may run
include(${CMAKE_CURRENT_LIST_DIR}/Version.cmake)
set(deb "${BUILD_DIR}/deb")
if(IS_SYMLINK "${deb}")
  message(FATAL_ERROR "${deb} is a link: the package goes in a directory of its own. Nothing was made.")
endif()
# First the earlier package goes, so that no failure leaves one to pass for this one: a checksum
# file as CPack writes it and the package it names, both holding those bytes, neither a link.
string(REGEX REPLACE "([][*?])" "[\\1]" pattern "${deb}")
file(GLOB sums RELATIVE "${deb}" "${pattern}/queue-via-stacks_*.deb.sha256")
foreach(sum IN LISTS sums)
  string(REGEX REPLACE "\\.sha256$" "" package "${sum}")
  execute_process(COMMAND ${CMAKE_COMMAND} -E cat ${sum} WORKING_DIRECTORY ${deb}
    OUTPUT_VARIABLE text ERROR_QUIET)
  execute_process(COMMAND ${CMAKE_COMMAND} -E sha256sum ${package} WORKING_DIRECTORY ${deb}
    OUTPUT_VARIABLE made ERROR_QUIET)
  if(NOT made STREQUAL "" AND made STREQUAL text AND NOT IS_SYMLINK "${deb}/${sum}"
      AND NOT IS_SYMLINK "${deb}/${package}")
    file(REMOVE "${deb}/${package}" "${deb}/${sum}")
  endif()
endforeach()
find_program(shlibdeps dpkg-shlibdeps)
if(NOT shlibdeps OR NOT QVS_GZIP)
  message(FATAL_ERROR "The package needs dpkg-shlibdeps (Debian's dpkg-dev), and gzip, for its \
manual page and changelog: install what is missing, then configure again. Nothing was made.")
endif()
qvs_version()
if("$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
  set(ENV{SOURCE_DATE_EPOCH} ${epoch})
endif()
file(GLOB taken "${pattern}/queue-via-stacks_${version}_*")
if(taken)
  message(FATAL_ERROR "These stand where the package goes, and not as this target made them: \
move them away. Nothing was made. ${taken}")
endif()

# CPack globs the scratch path, and the steps below pass it in lists.
if("$ENV{TMPDIR}" MATCHES "[][*?;\n]")
  message(FATAL_ERROR "TMPDIR is to be a path without [, ], *, ?, ; or a newline. Nothing was made.")
endif()
execute_process(COMMAND mktemp -d --tmpdir queue-via-stacks-deb.XXXXXXXXXX OUTPUT_VARIABLE stage
  OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)

# Stops when the step just run failed, showing its output, once the scratch directory is removed.
macro(qvs_step_done step)
  if(NOT results MATCHES "^0(;0)*$")
    file(REMOVE_RECURSE "${stage}")
    message(FATAL_ERROR "${output}\nThe package's ${step} failed; nothing was made.")
  endif()
endmacro()

set(from ${source})
if(EXISTS "${source}/.git")
  set(from ${stage}/source)
  execute_process(COMMAND ${QVS_GIT} -C ${source} -c core.attributesFile= archive --prefix=source/ HEAD
    COMMAND tar -x -C ${stage} RESULTS_VARIABLE results OUTPUT_VARIABLE output ERROR_VARIABLE output)
  qvs_step_done("git archive")
endif()
# Nor does the caller's environment choose CMake's generator, toolchain, launchers or way of
# installing: those are the build directory's.
foreach(variable CMAKE_GENERATOR CMAKE_GENERATOR_INSTANCE CMAKE_GENERATOR_PLATFORM
    CMAKE_GENERATOR_TOOLSET CMAKE_TOOLCHAIN_FILE CMAKE_CXX_COMPILER_LAUNCHER
    CMAKE_CXX_LINKER_LAUNCHER CMAKE_INSTALL_MODE)
  unset(ENV{${variable}})
endforeach()
execute_process(COMMAND ${CMAKE_COMMAND} -S ${from} -B ${stage}/build -DBUILD_TESTING=OFF
  -DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE} -DCMAKE_CXX_COMPILER=${CMAKE_CXX_COMPILER}
  -DCMAKE_CXX_FLAGS=${CMAKE_CXX_FLAGS} -DCMAKE_EXE_LINKER_FLAGS=${CMAKE_EXE_LINKER_FLAGS}
  -DQVS_HARDENING=${QVS_HARDENING} -DQVS_GZIP=${QVS_GZIP} -DQVS_MAINTAINER=${QVS_MAINTAINER}
  -DQVS_PACKAGE_VERSION=${version} RESULTS_VARIABLE results OUTPUT_VARIABLE output
  ERROR_VARIABLE output)
qvs_step_done(configure)
execute_process(COMMAND ${CMAKE_COMMAND} --build ${stage}/build RESULTS_VARIABLE results
  OUTPUT_VARIABLE output ERROR_VARIABLE output)
qvs_step_done(build)
# The umask gives the archive's own members their modes.
execute_process(COMMAND sh -c "umask 022 && exec \"$@\"" sh ${CMAKE_CPACK_COMMAND} -B ${stage}/out
  --config ${stage}/build/CPackConfig.cmake RESULTS_VARIABLE results OUTPUT_VARIABLE output
  ERROR_VARIABLE output)
qvs_step_done(cpack)

file(GLOB made ${stage}/out/*.deb*)
file(COPY ${made} DESTINATION "${deb}")
file(REMOVE_RECURSE "${stage}")
