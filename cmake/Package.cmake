# CPack's settings, and the targets `deb` (Deb.cmake) and `package_source` (Tarball.cmake), whose
# scripts take the build directory's settings from its cache.

find_program(QVS_GIT git)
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

add_custom_target(deb COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${PROJECT_BINARY_DIR}
  -P ${CMAKE_CURRENT_LIST_DIR}/Deb.cmake VERBATIM)
add_custom_target(package_source COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${PROJECT_BINARY_DIR}
  -P ${CMAKE_CURRENT_LIST_DIR}/Tarball.cmake VERBATIM)
