# Builds the commit's package: `git archive` of HEAD (or the unpacked archive as it stands), built
# with the build directory's settings in BUILD_DIR/deb-scratch, which it clears as it starts and
# removes as it ends, pass or fail (an interrupted run leaves it for the next). Every refusal comes
# before any removal. Then it replaces in BUILD_DIR/deb the package and checksum that it made last,
# as BUILD_DIR/deb-made lists them by SHA-256 (`sha256sum`'s lines), while they hold those bytes.

cmake_minimum_required(VERSION 3.21) # find_program() takes only what it may run
include(${CMAKE_CURRENT_LIST_DIR}/Version.cmake)
set(deb "${BUILD_DIR}/deb")
set(stage "${BUILD_DIR}/deb-scratch")
file(REMOVE_RECURSE "${stage}")
find_program(shlibdeps dpkg-shlibdeps)
if(IS_SYMLINK "${deb}")
  message(FATAL_ERROR "${deb} is a link: the package goes in a directory of its own. Nothing was made.")
elseif(NOT shlibdeps OR NOT QVS_GZIP)
  message(FATAL_ERROR "The package needs dpkg-shlibdeps (Debian's dpkg-dev), and gzip, for its \
manual page and changelog: install what is missing, then configure again. Nothing was made.")
elseif(BUILD_DIR MATCHES "[][*?;]") # CPack globs the scratch path; the steps pass it in lists
  message(FATAL_ERROR "The package is made in a build directory whose path holds no [, ], *, ? \
or ;. Nothing was made.")
endif()
qvs_version()
if("$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
  set(ENV{SOURCE_DATE_EPOCH} ${epoch})
endif()
# What this target made last, as `sha256sum` lists it, is its own while it holds those bytes; any
# other file in the package's place is refused.
file(TOUCH "${BUILD_DIR}/deb-made")
file(STRINGS "${BUILD_DIR}/deb-made" made)
set(own "")
foreach(line IN LISTS made)
  string(SUBSTRING "${line}" 66 -1 name)
  set(sum "")
  if(EXISTS "${deb}/${name}" AND NOT IS_DIRECTORY "${deb}/${name}" AND NOT IS_SYMLINK "${deb}/${name}")
    file(SHA256 "${deb}/${name}" sum)
  endif()
  if(line STREQUAL "${sum}  ${name}")
    list(APPEND own "${deb}/${name}")
  elseif(EXISTS "${deb}/${name}" OR IS_SYMLINK "${deb}/${name}")
    message(STATUS "Keeping: ${deb}/${name} (changed since this target made it)")
  endif()
endforeach()
file(GLOB taken "${deb}/queue-via-stacks_${version}_*")
list(REMOVE_ITEM taken ${own})
if(taken)
  message(FATAL_ERROR "These stand where the package goes, and not as this target made them: \
move them away. Nothing was made. ${taken}")
endif()

# Stops when the step just run failed, showing its output, once the scratch directory is removed.
macro(qvs_step_done step)
  if(NOT results MATCHES "^0(;0)*$")
    file(REMOVE_RECURSE "${stage}")
    message(FATAL_ERROR "${output}\nThe package's ${step} failed; nothing was made.")
  endif()
endmacro()

file(MAKE_DIRECTORY ${stage})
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

foreach(file IN LISTS own)
  file(REMOVE "${file}")
  message(STATUS "Removing: ${file}")
endforeach()
file(GLOB names RELATIVE ${stage}/out ${stage}/out/*.deb*)
set(made "")
foreach(name IN LISTS names)
  file(COPY ${stage}/out/${name} DESTINATION ${deb})
  file(SHA256 ${deb}/${name} sum)
  string(APPEND made "${sum}  ${name}\n")
  message(STATUS "Made: ${deb}/${name}")
endforeach()
file(WRITE "${BUILD_DIR}/deb-made" "${made}")
file(REMOVE_RECURSE "${stage}")
