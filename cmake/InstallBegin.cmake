# Runs before the install copies anything. Works out the directories it installs into, each
# under $DESTDIR and, unless it is absolute, under the prefix; refuses any that the install
# record could not hold exactly; and notes, in qvs_new_dirs, which of them and of their parents
# do not exist yet, one a line, so that InstallEnd.cmake can record them as the install's own.

include(${CMAKE_CURRENT_LIST_DIR}/Lines.cmake)

set(qvs_new_dirs "")
foreach(var IN ITEMS QVS_BINDIR QVS_MAN1DIR QVS_DOCDIR)
  set(dir "${${var}}")
  if(NOT IS_ABSOLUTE "${dir}")
    set(dir "${CMAKE_INSTALL_PREFIX}/${dir}")
  endif()
  set(dir "$ENV{DESTDIR}${dir}")
  string(REGEX REPLACE "/+" "/" dir "${dir}")
  string(REGEX REPLACE "(.)/$" "\\1" dir "${dir}")
  if(dir MATCHES "[;\n\\]")
    message(FATAL_ERROR "Cannot install into \"${dir}\": the install record holds one path a \
line, CMake splits lists at semicolons and its install does not keep a backslash, so a path \
with a newline, a semicolon or a backslash cannot be installed and recorded exactly. Nothing \
was installed.")
  endif()
  if(NOT dir MATCHES "^/" OR "${dir}/" MATCHES "/[.][.]?/")
    message(FATAL_ERROR "Cannot install into \"${dir}\": the install record needs an absolute \
path with no component that is a dot or two (check DESTDIR and the prefix). Nothing was \
installed.")
  endif()
  while(NOT EXISTS "${dir}" AND NOT IS_SYMLINK "${dir}")
    string(FIND "\n${qvs_new_dirs}" "\n${dir}\n" seen)
    if(seen EQUAL -1)
      string(APPEND qvs_new_dirs "${dir}\n")
    endif()
    get_filename_component(dir "${dir}" DIRECTORY)
  endwhile()
endforeach()
