# The Debian package and the source tarball, each with a SHA-256 checksum file beside it, both
# named with QVS_PACKAGE_VERSION (cmake/Version.cmake).

# ---- The Debian package: queue-via-stacks_VERSION_ARCH.deb ---------------------------------------

# The package is its own upstream, so its version has no Debian revision. Its dependencies come
# from dpkg-shlibdeps. cpack installs the `program` component alone (cmake/Install.cmake).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_CHECKSUM SHA256)
set(CPACK_PACKAGE_NAME queue-via-stacks)
set(CPACK_PACKAGE_VERSION ${QVS_PACKAGE_VERSION})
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

# Each build of a version makes the same package: its files are dated at the release, and their
# modes set from what they are.
set(CPACK_QVS_RELEASE_EPOCH ${QVS_RELEASE_EPOCH})
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/CPackOptions.cmake)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/CPackModes.cmake)

# The source tarball is git's, below, not cpack's: CPack's source configuration goes where no
# target of CMake's own picks it up. A build directory that an older version configured still
# holds the one it wrote at the top, which would claim the name package_source.
set(CPACK_SOURCE_OUTPUT_CONFIG_FILE ${PROJECT_BINARY_DIR}/CMakeFiles/CPackSourceConfig.cmake)
file(REMOVE ${PROJECT_BINARY_DIR}/CPackSourceConfig.cmake)
include(CPack)

# cpack gives the three members of the .deb archive the modes that the umask gives the files it
# makes for them, so this target runs it under umask 022: the one route to the package that is the
# same to the byte whatever the caller's umask.
add_custom_target(deb
  COMMAND sh -c "umask 022 && exec \"$0\" -G DEB" ${CMAKE_CPACK_COMMAND}
  WORKING_DIRECTORY ${PROJECT_BINARY_DIR} VERBATIM)
add_dependencies(deb queue_via_stacks docs)

# ---- The source tarball: queue_via_stacks-VERSION.tar.gz -----------------------------------------

find_program(GIT_COMMAND git)
find_program(GZIP_COMMAND gzip REQUIRED)
if(QVS_UNRELEASED STREQUAL "")
  set(unreleased OFF)
else()
  set(unreleased ON)
endif()
add_custom_target(package_source
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DOUTPUT_DIR=${PROJECT_BINARY_DIR}
    -DNAME=${PROJECT_NAME} -DVERSION=${PROJECT_VERSION} -DUNRELEASED=${unreleased}
    -DGIT=${GIT_COMMAND} -DGZIP=${GZIP_COMMAND} -P ${CMAKE_CURRENT_LIST_DIR}/SourceTarball.cmake
  VERBATIM)
