# Runs once the install has copied its files. Makes the directories it created 0755, whatever the
# umask. When the install is one that `cmake --install` or `make install` runs (not the one cpack
# runs to stage a package), it appends to the build directory's record the files it installed
# and the directories it made, one a line: "file PATH" and "dir PATH".

include(${CMAKE_CURRENT_LIST_DIR}/Lines.cmake)

set(lines "")
set(dirs "${qvs_new_dirs}")
while(NOT dirs STREQUAL "")
  qvs_pop_line(dirs dir)
  file(CHMOD "${dir}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
    WORLD_READ WORLD_EXECUTE)
  string(APPEND lines "dir ${dir}\n")
endwhile()

if(DEFINED CMAKE_SCRIPT_MODE_FILE)
  # CMake's own list of what this install copied, without DESTDIR; none of these paths holds a
  # semicolon, since InstallBegin.cmake refused every directory that does.
  string(REPLACE ";" "\n" files "${CMAKE_INSTALL_MANIFEST_FILES}")
  if(NOT files STREQUAL "")
    string(APPEND files "\n")
  endif()
  while(NOT files STREQUAL "")
    qvs_pop_line(files file)
    string(APPEND lines "file $ENV{DESTDIR}${file}\n")
  endwhile()
  file(APPEND "${QVS_RECORD}" "${lines}")
endif()
