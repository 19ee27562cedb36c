# The install and the uninstall. The install's first rule, before every other rule of the tree, is
# InstallRecord.cmake, which notes in the build directory's install_record.txt everything the
# install will put where before it copies anything; the uninstall target removes what that record
# names and nothing else (Uninstall.cmake).

# The documentation directory is named after the package, as Debian lays it out.
set(CMAKE_INSTALL_DOCDIR share/doc/queue-via-stacks CACHE PATH "Documentation (DATAROOTDIR/doc/...)")
include(GNUInstallDirs)

# CMake writes these values into the install scripts between double quotes, as they are: refuse
# the characters that would end such a string or expand inside it, so that no value runs as code.
foreach(dir PREFIX BINDIR SBINDIR LIBEXECDIR SYSCONFDIR SHAREDSTATEDIR LOCALSTATEDIR RUNSTATEDIR
    LIBDIR INCLUDEDIR OLDINCLUDEDIR DATAROOTDIR DATADIR INFODIR LOCALEDIR MANDIR DOCDIR)
  if(CMAKE_INSTALL_${dir} MATCHES "[\"\\$\n]")
    message(FATAL_ERROR "CMAKE_INSTALL_${dir} holds a double quote, a backslash, a dollar sign or \
a newline, which CMake would write into the install script as they are: \"${CMAKE_INSTALL_${dir}}\"")
  endif()
endforeach()

# Every rule belongs to one component, `program`, which is what cpack installs: cpack then writes
# install_manifest_program.txt, and leaves alone the install_manifest.txt of `sudo cmake --install`.
set(CMAKE_INSTALL_DEFAULT_COMPONENT_NAME program)
install(SCRIPT ${CMAKE_CURRENT_LIST_DIR}/InstallRecord.cmake ALL_COMPONENTS)

# Once the whole tree has been read: every rule must be in that component, which the package holds.
function(qvs_check_components)
  get_cmake_property(components COMPONENTS)
  if(NOT components STREQUAL "program")
    message(FATAL_ERROR "Every install rule belongs to the component `program`, which the Debian \
package holds, but the rules name: ${components}")
  endif()
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL qvs_check_components)

add_custom_target(uninstall
  COMMAND ${CMAKE_COMMAND} -DRECORD=${PROJECT_BINARY_DIR}/install_record.txt
    -P ${CMAKE_CURRENT_LIST_DIR}/Uninstall.cmake
  VERBATIM)
