# Removes the files that MANIFEST (an install_manifest.txt) names, under DESTDIR, once every line
# has been found to be one and the same prefix followed by one of INSTALLED (the paths an install
# puts, relative to its prefix), each once, naming a file that is there: else it removes nothing,
# naming the lines that are not. Directories stay.

cmake_minimum_required(VERSION 3.21)

set(destdir "$ENV{DESTDIR}")
if(NOT destdir STREQUAL "" AND NOT IS_ABSOLUTE "${destdir}")
  message(FATAL_ERROR "The uninstall removed nothing: DESTDIR, ${destdir}, is not an absolute \
path. Give the install's as one.")
endif()
if(NOT EXISTS "${MANIFEST}")
  message(FATAL_ERROR "The uninstall removed nothing: there is no ${MANIFEST}, which an install \
from this build directory writes.")
endif()

# Sets `path` to the one of INSTALLED that the line ends with, and `prefix` to what stands before
# it; `path` is empty if the line ends with none of them.
function(split line)
  foreach(path IN LISTS INSTALLED)
    string(FIND "${line}" "/${path}" at REVERSE)
    if(at GREATER_EQUAL 0)
      string(SUBSTRING "${line}" 0 ${at} prefix)
      if("${prefix}/${path}" STREQUAL "${line}")
        set(path "${path}" PARENT_SCOPE)
        set(prefix "${prefix}" PARENT_SCOPE)
        return()
      endif()
    endif()
  endforeach()
  set(path "" PARENT_SCOPE)
endfunction()

# One line at a time, as a string: a CMake list would split a line at a ";" and join lines at a
# lone "[".
file(READ "${MANIFEST}" rest)
set(found "")
set(refused "")
while(NOT rest STREQUAL "")
  string(FIND "${rest}" "\n" end)
  if(end EQUAL -1)
    set(line "${rest}")
    set(rest "")
  else()
    string(SUBSTRING "${rest}" 0 ${end} line)
    math(EXPR end "${end} + 1")
    string(SUBSTRING "${rest}" ${end} -1 rest)
  endif()
  split("${line}")
  set(file "${destdir}${line}")
  if(IS_ABSOLUTE "${line}" AND NOT path STREQUAL "" AND NOT DEFINED installed_under)
    set(installed_under "${prefix}")
  endif()
  if(NOT IS_ABSOLUTE "${line}")
    string(APPEND refused "\n  not an absolute path: ${line}")
  elseif(path STREQUAL "")
    string(APPEND refused "\n  no file the install puts: ${line}")
  elseif(NOT prefix STREQUAL installed_under)
    string(APPEND refused
      "\n  under another prefix than the first line's, ${installed_under}: ${line}")
  elseif(NOT EXISTS "${file}" AND NOT IS_SYMLINK "${file}")
    string(APPEND refused "\n  not found: ${file}")
  elseif(IS_DIRECTORY "${file}" AND NOT IS_SYMLINK "${file}")
    string(APPEND refused "\n  a directory, not a file: ${file}")
  elseif(path IN_LIST found)
    # As each line of a prefix holding a ";" or a newline begins with the same piece.
    string(APPEND refused "\n  a file named twice: ${line}")
  else()
    list(APPEND found "${path}")
  endif()
endwhile()
if(NOT refused STREQUAL "")
  message(FATAL_ERROR "The uninstall removed nothing, since these lines of ${MANIFEST} name no \
file that the install put there: its DESTDIR was another, its prefix held a semicolon or a \
newline, which the manifest splits, or the file has gone since:${refused}")
endif()
if(found STREQUAL "")
  message(FATAL_ERROR "The uninstall removed nothing: ${MANIFEST} names no file.")
endif()

set(kept "")
foreach(path IN LISTS found)
  set(file "${destdir}${installed_under}/${path}")
  file(REMOVE "${file}")
  if(EXISTS "${file}" OR IS_SYMLINK "${file}")
    string(APPEND kept "\n  could not remove: ${file}")
  endif()
endforeach()
if(NOT kept STREQUAL "")
  message(FATAL_ERROR "The uninstall removed the other files, and left these:${kept}")
endif()
