# CPack's settings, and the targets `deb` (Deb.cmake) and `package_source` (Tarball.cmake).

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

# The arguments stand apart: in a list, a path with an unmatched bracket swallows those after it.
add_custom_target(deb COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR}
  -DBUILD_DIR=${PROJECT_BINARY_DIR} -DPROJECT_NAME=${PROJECT_NAME} -DGIT=${QVS_GIT}
  -DPROJECT_VERSION=${PROJECT_VERSION} -DCPACK=${CMAKE_CPACK_COMMAND} -DBUILD_TYPE=${CMAKE_BUILD_TYPE}
  -DCXX=${CMAKE_CXX_COMPILER} -DCXX_FLAGS=${CMAKE_CXX_FLAGS} -DLD_FLAGS=${CMAKE_EXE_LINKER_FLAGS}
  -DHARDENING=${QVS_HARDENING} -DGZIP=${QVS_GZIP} -DMAINTAINER=${QVS_MAINTAINER}
  -P ${CMAKE_CURRENT_LIST_DIR}/Deb.cmake
  VERBATIM)
add_custom_target(package_source COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR}
  -DBUILD_DIR=${PROJECT_BINARY_DIR} -DPROJECT_NAME=${PROJECT_NAME} -DGIT=${QVS_GIT} -DGZIP=${QVS_GZIP}
  -DPROJECT_VERSION=${PROJECT_VERSION} -P ${CMAKE_CURRENT_LIST_DIR}/Tarball.cmake VERBATIM)
