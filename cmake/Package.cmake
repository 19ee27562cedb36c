# CPack's settings, and the targets `deb` and `package_source`, which release.sh makes from the
# commit, the package with the build directory's settings.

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

set(release bash ${CMAKE_CURRENT_LIST_DIR}/release.sh)
set(tree ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR} ${CMAKE_COMMAND} ${CMAKE_CPACK_COMMAND}
  ${QVS_GIT} ${QVS_GZIP} ${PROJECT_VERSION})
add_custom_target(deb COMMAND ${release} deb ${tree} -DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE}
  -DCMAKE_CXX_COMPILER=${CMAKE_CXX_COMPILER} -DCMAKE_CXX_FLAGS=${CMAKE_CXX_FLAGS}
  -DCMAKE_EXE_LINKER_FLAGS=${CMAKE_EXE_LINKER_FLAGS} -DQVS_HARDENING=${QVS_HARDENING}
  -DQVS_GZIP=${QVS_GZIP} -DQVS_MAINTAINER=${QVS_MAINTAINER} VERBATIM)
add_custom_target(package_source COMMAND ${release} tarball ${tree} VERBATIM)
