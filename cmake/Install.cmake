# The install: the program, its manual page, the license and the changelog, each directory it
# makes 0755 whatever the umask; and the uninstall target, which removes what the installs from
# this build directory recorded and nothing else.
#
# CMake's install_manifest.txt cannot serve as that record: it lists only the last install's
# files, none of its directories, and cpack rewrites it with the staged paths. Every install rule
# belongs to one component, `program`, and cpack installs just that component, so cpack writes
# install_manifest_program.txt instead: a build directory that `sudo cmake --install` wrote its
# manifest in still makes packages as its owner.

# The documentation directory is named after the package, as Debian lays it out.
set(CMAKE_INSTALL_DOCDIR share/doc/queue-via-stacks CACHE PATH "Documentation (DATAROOTDIR/doc/...)")
include(GNUInstallDirs)
set(CMAKE_INSTALL_DEFAULT_COMPONENT_NAME program)

set(QVS_INSTALL_RECORD ${PROJECT_BINARY_DIR}/install_record.txt)
configure_file(${CMAKE_CURRENT_LIST_DIR}/InstallSettings.cmake.in
  ${PROJECT_BINARY_DIR}/InstallSettings.cmake @ONLY)

install(SCRIPT ${PROJECT_BINARY_DIR}/InstallSettings.cmake)
install(SCRIPT ${CMAKE_CURRENT_LIST_DIR}/InstallBegin.cmake)
install(TARGETS queue_via_stacks RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${QVS_MAN1_FILES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${QVS_DOC_FILES} DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(SCRIPT ${CMAKE_CURRENT_LIST_DIR}/InstallEnd.cmake)

add_custom_target(uninstall
  COMMAND ${CMAKE_COMMAND} -DRECORD=${QVS_INSTALL_RECORD} -P ${CMAKE_CURRENT_LIST_DIR}/Uninstall.cmake
  VERBATIM)
