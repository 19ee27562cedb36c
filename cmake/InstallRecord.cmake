# The install's first step, run by the build directory's cmake_install.cmake before it copies
# anything. It runs the whole install into a scratch directory, which shows what every rule of the
# tree puts where; refuses a destination the record could not hold exactly; appends to
# install_record.txt each file to put and each directory to make, with the links of their
# existing part resolved; then makes those directories, 0755 whatever the umask. An install that
# stops half way can still be uninstalled. The scratch install and cpack's set QVS_NO_RECORD, and
# record nothing.

if(DEFINED ENV{QVS_NO_RECORD})
  return()
endif()
set(script "${CMAKE_PARENT_LIST_FILE}")
get_filename_component(build "${script}" DIRECTORY)
include(${CMAKE_CURRENT_LIST_DIR}/Lines.cmake)
set(plan "${build}/CMakeFiles/install-plan")
set(destdir "$ENV{DESTDIR}")

# Fails unless `path` is absolute (on Windows, from a drive), on one line, and has no ";" (CMake's
# manifest would split it), no backslash (CMake's install drops it) and no "." or ".." component.
function(qvs_recordable path)
  if(path MATCHES "[;\n\\]" OR NOT path MATCHES "^([A-Za-z]:)?/"
      OR "${path}/" MATCHES "/[.][.]?/")
    message(FATAL_ERROR "Cannot install into \"${path}\": the install record holds absolute paths \
one a line, with no \";\", no backslash and no \".\" or \"..\" component (check DESTDIR and the \
prefix). Nothing was installed.")
  endif()
endfunction()
qvs_recordable("${destdir}${CMAKE_INSTALL_PREFIX}")

file(REMOVE_RECURSE "${plan}")
set(ENV{QVS_NO_RECORD} 1)
set(ENV{DESTDIR} "${plan}")
execute_process(COMMAND ${CMAKE_COMMAND} "-DCMAKE_INSTALL_PREFIX=${CMAKE_INSTALL_PREFIX}"
  "-DCMAKE_INSTALL_CONFIG_NAME=${CMAKE_INSTALL_CONFIG_NAME}"
  "-DCMAKE_INSTALL_COMPONENT=${CMAKE_INSTALL_COMPONENT}"
  "-DCMAKE_INSTALL_DO_STRIP=${CMAKE_INSTALL_DO_STRIP}" -P "${script}"
  OUTPUT_QUIET ERROR_VARIABLE error RESULT_VARIABLE failed)
set(ENV{DESTDIR} "${destdir}")
unset(ENV{QVS_NO_RECORD})
set(manifest "${build}/install_manifest.txt")
if(CMAKE_INSTALL_COMPONENT)
  set(manifest "${build}/install_manifest_${CMAKE_INSTALL_COMPONENT}.txt")
endif()
if(failed OR NOT EXISTS "${manifest}")
  message(FATAL_ERROR "The install could not be tried out: ${error}\nNothing was installed.")
endif()
file(READ "${manifest}" planned)
if(NOT planned MATCHES "(^|\n)$")
  string(APPEND planned "\n")
endif()

# Each planned file, after each directory to make for it, as a line of the record, once.
set(record "${build}/install_record.txt")
set(lines "")
if(EXISTS "${record}")
  file(READ "${record}" lines)
endif()
set(new "")
set(dirs "")
macro(qvs_add line)
  string(FIND "\n${lines}" "\n${line}\n" seen)
  if(seen EQUAL -1)
    string(APPEND lines "${line}\n")
    string(APPEND new "${line}\n")
  endif()
endmacro()
while(NOT planned STREQUAL "")
  qvs_pop_line(planned file)
  if(NOT EXISTS "${plan}${file}" AND NOT IS_SYMLINK "${plan}${file}")
    message(FATAL_ERROR "Cannot record \"${destdir}${file}\": CMake's manifest split the path. \
Nothing was installed.")
  endif()
  get_filename_component(real "${destdir}${file}" DIRECTORY)
  set(missing "")
  while(NOT EXISTS "${real}" AND NOT IS_SYMLINK "${real}")
    get_filename_component(part "${real}" NAME)
    set(missing "${part}\n${missing}")
    get_filename_component(real "${real}" DIRECTORY)
  endwhile()
  file(REAL_PATH "${real}" real)
  string(REGEX REPLACE "^/$" "" real "${real}")
  while(NOT missing STREQUAL "")
    qvs_pop_line(missing part)
    string(APPEND real "/${part}")
    string(APPEND dirs "${real}\n")
    qvs_add("dir ${real}")
  endwhile()
  get_filename_component(name "${file}" NAME)
  qvs_recordable("${real}/${name}")
  qvs_add("file ${real}/${name}")
endwhile()
file(REMOVE_RECURSE "${plan}")

# The record first, then the directories: whatever the install makes from here on is recorded.
file(APPEND "${record}" "${new}")
while(NOT dirs STREQUAL "")
  qvs_pop_line(dirs dir)
  file(MAKE_DIRECTORY "${dir}")
  file(CHMOD "${dir}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
    WORLD_READ WORLD_EXECUTE)
endwhile()
