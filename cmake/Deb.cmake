# Makes the package and its checksum, alone in BUILD_DIR/deb, from a build of `git archive` of HEAD
# (no edit nor stale object gets in) or of an unpacked archive, in a scratch path CPack can glob,
# with the build directory's settings. It first empties BUILD_DIR/deb, so that a failure leaves no
# earlier package there to pass for this one.

cmake_minimum_required(VERSION 3.21) # find_program() takes only what it may run
include(${CMAKE_CURRENT_LIST_DIR}/Version.cmake)
string(REGEX REPLACE "([][*?])" "[\\1]" pattern "${BUILD_DIR}/deb")
file(GLOB earlier RELATIVE "${BUILD_DIR}/deb" "${pattern}/*")
foreach(name IN LISTS earlier)
  file(REMOVE "${BUILD_DIR}/deb/${name}")
endforeach()
# Without gzip the build would leave out the manual page and the changelog, which a package holds.
find_program(shlibdeps dpkg-shlibdeps)
set(lacking "")
if(NOT shlibdeps)
  list(APPEND lacking "dpkg-shlibdeps (Debian's dpkg-dev)")
endif()
if(NOT GZIP)
  list(APPEND lacking "gzip, for its manual page and changelog")
endif()
if(lacking)
  list(JOIN lacking " and " lacking)
  message(FATAL_ERROR "The package needs ${lacking}: install what is missing, then configure again. Nothing \
was made.")
endif()
qvs_version()
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  set(ENV{SOURCE_DATE_EPOCH} ${epoch})
elseif(NOT "$ENV{SOURCE_DATE_EPOCH}" MATCHES "^[0-9]+$" OR "$ENV{SOURCE_DATE_EPOCH}" GREATER 8589934591)
  message(FATAL_ERROR "SOURCE_DATE_EPOCH=$ENV{SOURCE_DATE_EPOCH} is no time from 0 to 8589934591")
endif()

# Stops the target when the step just run failed, naming the scratch directory it leaves for a look.
macro(qvs_step_done step)
  if(NOT results MATCHES "^0(;0)*$")
    message(FATAL_ERROR "The package's ${step} failed (${results}); nothing was made. The scratch \
directory is left for a look: ${stage}")
  endif()
endmacro()

execute_process(COMMAND mktemp -d /tmp/queue-via-stacks-deb.XXXXXXXXXX OUTPUT_VARIABLE stage
  OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
set(source ${SOURCE_DIR})
if(EXISTS ${SOURCE_DIR}/.git)
  set(source ${stage}/source)
  execute_process(COMMAND ${GIT} -C ${SOURCE_DIR} -c core.attributesFile= archive --prefix=source/ HEAD
    COMMAND tar -x -C ${stage} RESULTS_VARIABLE results)
  qvs_step_done("git archive")
endif()
# Nor does the caller's environment choose CMake's generator, toolchain, launchers or way of
# installing: those are the build directory's.
foreach(variable CMAKE_GENERATOR CMAKE_GENERATOR_INSTANCE CMAKE_GENERATOR_PLATFORM
    CMAKE_GENERATOR_TOOLSET CMAKE_TOOLCHAIN_FILE CMAKE_CXX_COMPILER_LAUNCHER
    CMAKE_CXX_LINKER_LAUNCHER CMAKE_INSTALL_MODE)
  unset(ENV{${variable}})
endforeach()
execute_process(COMMAND ${CMAKE_COMMAND} -S ${source} -B ${stage}/build -DBUILD_TESTING=OFF
  -DCMAKE_BUILD_TYPE=${BUILD_TYPE} -DCMAKE_CXX_COMPILER=${CXX} -DCMAKE_CXX_FLAGS=${CXX_FLAGS}
  -DCMAKE_EXE_LINKER_FLAGS=${LD_FLAGS} -DQVS_HARDENING=${HARDENING} -DQVS_GZIP=${GZIP} -DQVS_MAINTAINER=${MAINTAINER}
  -DQVS_PACKAGE_VERSION=${version} OUTPUT_QUIET
  RESULTS_VARIABLE results)
qvs_step_done(configure)
execute_process(COMMAND ${CMAKE_COMMAND} --build ${stage}/build RESULTS_VARIABLE results)
qvs_step_done(build)
# The umask gives the archive's own members their modes.
execute_process(COMMAND sh -c "umask 022 && exec \"$@\"" sh ${CPACK} -B ${stage}/out
  --config ${stage}/build/CPackConfig.cmake OUTPUT_QUIET RESULTS_VARIABLE results)
qvs_step_done(cpack)
file(GLOB made ${stage}/out/*.deb*)
file(COPY ${made} DESTINATION ${BUILD_DIR}/deb)
file(REMOVE_RECURSE ${stage})
