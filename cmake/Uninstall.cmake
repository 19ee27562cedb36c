# Removes what the installs from one build directory recorded in RECORD (given with -D): each
# file, then each directory they made, once it is empty, with rmdir, which removes nothing else.
# Then it forgets them. A record that holds a line no install wrote stops it before it removes
# anything.
#
#   cmake -DRECORD=BUILD/install_record.txt -P cmake/Uninstall.cmake

cmake_policy(VERSION 3.21)
include(${CMAKE_CURRENT_LIST_DIR}/Lines.cmake)

if(NOT DEFINED RECORD)
  message(FATAL_ERROR "Usage: cmake -DRECORD=BUILD/install_record.txt -P ${CMAKE_CURRENT_LIST_FILE}")
endif()
if(NOT EXISTS "${RECORD}")
  message(STATUS "Nothing to uninstall: this build directory has recorded no install")
  return()
endif()

# Every line is read and checked before anything is removed.
file(READ "${RECORD}" text)
if(NOT text STREQUAL "" AND NOT text MATCHES "\n$")
  message(FATAL_ERROR "${RECORD} does not end with a whole line. Nothing was removed.")
endif()
set(files "")
set(dirs "")
while(NOT text STREQUAL "")
  qvs_pop_line(text line)
  if(line MATCHES "^file (/.*)$")
    string(APPEND files "${CMAKE_MATCH_1}\n")
  elseif(line MATCHES "^dir (/.*)$")
    string(APPEND dirs "${CMAKE_MATCH_1}\n")
  else()
    message(FATAL_ERROR "${RECORD} holds a line that no install wrote: \"${line}\". Nothing was \
removed.")
  endif()
endwhile()

while(NOT files STREQUAL "")
  qvs_pop_line(files file)
  if(IS_SYMLINK "${file}" OR (EXISTS "${file}" AND NOT IS_DIRECTORY "${file}"))
    message(STATUS "Removing ${file}")
    file(REMOVE "${file}")
  endif()
endwhile()

# A directory goes once everything in it has gone, so the directories are tried again for as long
# as one of them goes; those left hold something that no install put there, and rmdir says why.
set(left "")
set(progress TRUE)
while(progress)
  set(progress FALSE)
  set(left "")
  while(NOT dirs STREQUAL "")
    qvs_pop_line(dirs dir)
    if(NOT IS_DIRECTORY "${dir}")
      continue()
    endif()
    execute_process(COMMAND rmdir -- "${dir}" RESULT_VARIABLE failed ERROR_VARIABLE why
      ERROR_STRIP_TRAILING_WHITESPACE)
    if(failed)
      string(APPEND left "${dir}\n")
    else()
      message(STATUS "Removing ${dir}/")
      set(progress TRUE)
    endif()
  endwhile()
  set(dirs "${left}")
endwhile()
while(NOT left STREQUAL "")
  qvs_pop_line(left dir)
  execute_process(COMMAND rmdir -- "${dir}" RESULT_VARIABLE failed ERROR_VARIABLE why
    ERROR_STRIP_TRAILING_WHITESPACE)
  message(STATUS "Keeping ${dir}/: ${why}")
endwhile()

file(REMOVE "${RECORD}")
