# The install's first step, run by the build directory's cmake_install.cmake before it copies
# anything. It runs the whole install into a scratch directory, which shows what every rule of the
# tree puts where, directories and files alike; refuses a destination the record could not hold
# exactly; appends to install_record.txt each file to put and each directory to make, with the
# links of their existing part resolved; then makes those directories, 0755 whatever the umask.
# An install that stops half way can still be uninstalled. The scratch install and cpack's set
# QVS_NO_RECORD, and record nothing.

cmake_policy(VERSION 3.21)
if(DEFINED ENV{QVS_NO_RECORD})
  return()
endif()
set(script "${CMAKE_PARENT_LIST_FILE}")
get_filename_component(build "${script}" DIRECTORY)
include(${CMAKE_CURRENT_LIST_DIR}/Lines.cmake)
set(plan "${build}/CMakeFiles/install-plan")
set(destdir "$ENV{DESTDIR}")

# Fails unless `path` is absolute (on Windows, from a drive), on one line, and has no ";" (a list
# would split it), no backslash (CMake's install drops it) and no "." or ".." component.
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
if(failed)
  message(FATAL_ERROR "The install could not be tried out: ${error}\nNothing was installed.")
endif()

# Sets `out` to the directory `dir` with the links of its existing part resolved, and `made` to
# those of its directories that do not exist yet, outermost first, one a line.
function(qvs_resolve dir out made)
  set(missing "")
  while(NOT EXISTS "${dir}" AND NOT IS_SYMLINK "${dir}")
    get_filename_component(part "${dir}" NAME)
    set(missing "${part}\n${missing}")
    get_filename_component(dir "${dir}" DIRECTORY)
  endwhile()
  file(REAL_PATH "${dir}" real)
  string(REGEX REPLACE "/$" "" real "${real}")
  set(dirs "")
  while(NOT missing STREQUAL "")
    qvs_pop_line(missing part)
    string(APPEND real "/${part}")
    string(APPEND dirs "${real}\n")
  endwhile()
  set(${out} "${real}" PARENT_SCOPE)
  set(${made} "${dirs}" PARENT_SCOPE)
endfunction()

# Adds `line` to the record's new lines unless the record has it already.
function(qvs_add line)
  string(FIND "\n${lines}" "\n${line}\n" seen)
  if(seen EQUAL -1)
    set(lines "${lines}${line}\n" PARENT_SCOPE)
    set(new "${new}${line}\n" PARENT_SCOPE)
  endif()
endfunction()

# Everything the scratch install put, parents before what they hold: a line for each file, and
# for each directory that does not exist yet. A name with a ";", which the glob's list splits, is
# not found, and refused.
set(record "${build}/install_record.txt")
set(lines "")
if(EXISTS "${record}")
  file(READ "${record}" lines)
endif()
set(new "")
set(dirs "")
qvs_glob_escape("${plan}" pattern)
file(GLOB_RECURSE planned LIST_DIRECTORIES true "${pattern}/*")
string(REPLACE ";" "\n" planned "${planned}")
string(LENGTH "${plan}" skip)
if(NOT planned STREQUAL "")
  string(APPEND planned "\n")
endif()
while(NOT planned STREQUAL "")
  qvs_pop_line(planned found)
  string(SUBSTRING "${found}" ${skip} -1 path)
  if(NOT EXISTS "${found}" AND NOT IS_SYMLINK "${found}")
    message(FATAL_ERROR "Cannot record \"${destdir}${path}\" exactly. Nothing was installed.")
  endif()
  set(dest "${destdir}${path}")
  if(IS_DIRECTORY "${found}" AND NOT IS_SYMLINK "${found}")
    # The directory, and those above it that DESTDIR names and do not exist either.
    qvs_resolve("${dest}" real made)
    string(APPEND dirs "${made}")
    while(NOT made STREQUAL "")
      qvs_pop_line(made dir)
      qvs_recordable("${dir}")
      qvs_add("dir ${dir}")
    endwhile()
  else()
    get_filename_component(dir "${dest}" DIRECTORY)
    get_filename_component(name "${dest}" NAME)
    qvs_resolve("${dir}" real made)
    qvs_recordable("${real}/${name}")
    qvs_add("file ${real}/${name}")
  endif()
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
