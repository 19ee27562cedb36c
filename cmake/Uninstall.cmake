# Removes each file that install_manifest.txt (MANIFEST) names under DESTDIR, and only once every
# line has been found to be an absolute path to a file that is there, by the name of a file that
# the install puts: else it removes nothing and names the lines that are not. Directories stay.
# Read by lines: lists join at a lone "[".

cmake_minimum_required(VERSION 3.21)

# The names of the files the install puts: the program, its manual page, its copyright and its
# changelog.
set(installed queue_via_stacks queue_via_stacks.exe queue_via_stacks.1.gz copyright changelog.gz)
file(READ "${MANIFEST}" text)
foreach(pass check remove)
  set(rest "${text}")
  while(NOT rest STREQUAL "")
    string(REGEX MATCH "^([^\n]*)\n?" line "${rest}")
    string(LENGTH "${line}" length)
    string(SUBSTRING "${rest}" ${length} -1 rest)
    set(file "$ENV{DESTDIR}${CMAKE_MATCH_1}")
    get_filename_component(name "${file}" NAME)
    if(pass STREQUAL "remove")
      file(REMOVE "${file}")
      if(EXISTS "${file}" OR IS_SYMLINK "${file}")
        string(APPEND kept "\n  could not remove: ${file}")
      endif()
    elseif(NOT IS_ABSOLUTE "${CMAKE_MATCH_1}")
      string(APPEND refused "\n  not an absolute path: ${CMAKE_MATCH_1}")
    elseif(NOT name IN_LIST installed)
      string(APPEND refused "\n  no file the install puts: ${file}")
    elseif(NOT EXISTS "${file}" AND NOT IS_SYMLINK "${file}")
      string(APPEND refused "\n  not found: ${file}")
    elseif(IS_DIRECTORY "${file}" AND NOT IS_SYMLINK "${file}")
      string(APPEND refused "\n  a directory, not a file: ${file}")
    endif()
  endwhile()
  if(refused)
    message(FATAL_ERROR "The uninstall removed nothing, since these lines of ${MANIFEST} name no \
file the install put: its DESTDIR was another (give it as an absolute path), its prefix held a \
semicolon, which the manifest splits, or the file has gone since:${refused}")
  endif()
endforeach()
if(kept)
  message(FATAL_ERROR "The uninstall removed the other files, and left these:${kept}")
endif()
