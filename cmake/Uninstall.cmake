# Removes each file that install_manifest.txt (MANIFEST) names under DESTDIR, and fails naming each
# that stays or was not there; directories stay. Read by lines: lists join at a lone "[".

file(READ "${MANIFEST}" text)
while(NOT text STREQUAL "")
  string(REGEX MATCH "^([^\n]*)\n?" line "${text}")
  string(LENGTH "${line}" length)
  string(SUBSTRING "${text}" ${length} -1 text)
  set(file "$ENV{DESTDIR}${CMAKE_MATCH_1}")
  if(NOT EXISTS "${file}" AND NOT IS_SYMLINK "${file}")
    string(APPEND missing "\n  not found: ${file}")
  endif()
  file(REMOVE "${file}")
  if(EXISTS "${file}" OR IS_SYMLINK "${file}")
    string(APPEND kept "\n  could not remove: ${file}")
  endif()
endwhile()
if(kept OR missing)
  message(FATAL_ERROR "The uninstall left these (what it did not find was removed already, or lies \
under another DESTDIR: give that as an absolute path):${kept}${missing}")
endif()
