# The Debian package and the source tarball, made by the targets `deb` and `package_source`. Each
# runs a script (Deb.cmake, Tarball.cmake) that names its package from the tree as it is when the
# target is built (Version.cmake) and checks it before it writes it with its checksum beside it.

find_program(QVS_GIT git)
find_program(QVS_GZIP gzip)

# The package is its own upstream, so its version has no Debian revision; its dependencies come
# from dpkg-shlibdeps, and cpack installs the `program` component alone (cmake/Install.cmake).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME queue-via-stacks)
set(CPACK_PACKAGE_VENDOR "The queue_via_stacks authors")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY ${PROJECT_DESCRIPTION})
set(CPACK_PACKAGE_DESCRIPTION "queue_via_stacks reads words from standard input: the single word x
asks for a dequeue, every other word is a string to enqueue, and after every
request the program shows the queue. The queue's operations are placeholders
that announce themselves and store nothing; underneath is a complete
linked-list stack of strings, ready for whoever implements the queue.")
set(CPACK_INSTALL_CMAKE_PROJECTS "${PROJECT_BINARY_DIR};${PROJECT_NAME};program;/")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${QVS_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/CPackOptions.cmake)
# CPack's own source package would hold whatever lies in the tree. Its configuration goes where
# no target of CMake's own picks it up (an older build directory holds one at the top), so that
# package_source is the target below.
set(CPACK_SOURCE_OUTPUT_CONFIG_FILE ${PROJECT_BINARY_DIR}/CMakeFiles/CPackSourceConfig.cmake)
file(REMOVE ${PROJECT_BINARY_DIR}/CPackSourceConfig.cmake)
include(CPack)

# A target that runs one of the scripts with the tree's paths, name and version, and the inputs
# after the script's name.
function(qvs_package_target name script)
  add_custom_target(${name}
    COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DBUILD_DIR=${PROJECT_BINARY_DIR}
      -DPROJECT_NAME=${PROJECT_NAME} -DPROJECT_VERSION=${PROJECT_VERSION} -DGIT=${QVS_GIT} ${ARGN}
      -P ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/${script}
    VERBATIM)
endfunction()
qvs_package_target(deb Deb.cmake -DCPACK=${CMAKE_CPACK_COMMAND})
add_dependencies(deb queue_via_stacks docs)
qvs_package_target(package_source Tarball.cmake -DGZIP=${QVS_GZIP})
