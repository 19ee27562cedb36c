# Removes each file that install_manifest.txt (MANIFEST) names, under DESTDIR as the install was,
# and fails naming each that stays; directories stay. It is read a line at a time, since a list
# would join two paths at an unmatched "[".

file(READ "${MANIFEST}" text)
while(NOT text STREQUAL "")
  string(REGEX MATCH "^([^\n]*)\n?" line "${text}")
  string(LENGTH "${line}" length)
  string(SUBSTRING "${text}" ${length} -1 text)
  set(file "$ENV{DESTDIR}${CMAKE_MATCH_1}")
  file(REMOVE "${file}")
  if(EXISTS "${file}" OR IS_SYMLINK "${file}")
    string(APPEND kept "\n  ${file}")
  endif()
endwhile()
if(kept)
  message(FATAL_ERROR "The uninstall could not remove:${kept}")
endif()
