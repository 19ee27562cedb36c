# CPack's settings, and the targets `deb` and `package_source`, which release.sh makes from the
# commit with the build directory's settings, read from its cache as they run.

find_program(QVS_GIT git)
find_program(QVS_GZIP gzip)
set(CPACK_GENERATOR DEB)
set(CPACK_VERBATIM_VARIABLES ON)
set(CPACK_PACKAGE_NAME queue-via-stacks)
set(CPACK_PACKAGE_VERSION ${QVS_PACKAGE_VERSION})
set(CPACK_PACKAGE_DESCRIPTION "The queue's operations are placeholders that announce themselves;
underneath is a complete linked-list stack of strings, ready to build on.")
set(CPACK_PACKAGE_CHECKSUM SHA256)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${QVS_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# CPack's own source package would pack whatever lies in the tree: no target picks up its file.
set(CPACK_SOURCE_OUTPUT_CONFIG_FILE ${PROJECT_BINARY_DIR}/CMakeFiles/CPackSourceConfig.cmake)
include(CPack)

# bash reads neither the caller's start-up file nor options.
set(release ${CMAKE_COMMAND} -E env --unset=BASH_ENV --unset=SHELLOPTS --unset=BASHOPTS bash
  ${CMAKE_CURRENT_LIST_DIR}/release.sh)
add_custom_target(deb COMMAND ${release} deb ${PROJECT_BINARY_DIR} VERBATIM)
add_custom_target(package_source COMMAND ${release} tarball ${PROJECT_BINARY_DIR} VERBATIM)
