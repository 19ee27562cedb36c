# Makes BUILD_DIR/queue-via-stacks_VERSION_ARCH.deb with cpack, the same to the byte from every
# build of a commit: cpack runs under umask 022, which gives the archive's own members their
# modes; the files are dated at the commit unless SOURCE_DATE_EPOCH says otherwise; and cpack
# stages in a new directory of its own, whose name no glob misreads. The package is written, with its
# checksum, only once it holds every file the install puts and its dependencies are computed; the
# one an earlier run made goes first, so that the build directory holds the current one alone.
# The inputs are Version.cmake's, BUILD_DIR and CPACK, given with -D by the `deb` target.

include(${CMAKE_CURRENT_LIST_DIR}/Version.cmake)
qvs_version(version epoch)
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  set(ENV{SOURCE_DATE_EPOCH} ${epoch})
elseif(NOT "$ENV{SOURCE_DATE_EPOCH}" MATCHES "^[0-9]+$")
  message(FATAL_ERROR "SOURCE_DATE_EPOCH is \"$ENV{SOURCE_DATE_EPOCH}\", which is not a number \
of seconds since 1970: set it to one, or unset it. Nothing was made.")
endif()

execute_process(COMMAND mktemp -d /tmp/queue-via-stacks-deb.XXXXXXXXXX OUTPUT_VARIABLE stage
  OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND sh -c "umask 022 && exec \"$@\"" sh ${CPACK} -G DEB -B ${stage}
  --config ${BUILD_DIR}/CPackConfig.cmake -D CPACK_PACKAGE_VERSION=${version} -D QVS_CHECKED=ON
  WORKING_DIRECTORY ${BUILD_DIR} RESULT_VARIABLE failed)
file(GLOB made ${stage}/*.deb)
list(LENGTH made count)
if(failed OR NOT count EQUAL 1)
  file(REMOVE_RECURSE ${stage})
  message(FATAL_ERROR "cpack failed. Nothing was made.")
endif()
execute_process(COMMAND dpkg-deb -c ${made} OUTPUT_VARIABLE listing)
execute_process(COMMAND dpkg-deb -f ${made} Depends OUTPUT_VARIABLE depends)
string(REGEX MATCHALL "\n[-l][^\n]* \\./[^\n]+" files "\n${listing}")
list(TRANSFORM files REPLACE "^\n[^\n]* \\.(/[^\n]+)$" "\\1")
list(SORT files)
file(STRINGS ${BUILD_DIR}/install_manifest_program.txt installed)
list(SORT installed)
if(NOT files STREQUAL installed OR depends STREQUAL "")
  file(REMOVE_RECURSE ${stage})
  message(FATAL_ERROR "cpack made no package that holds every file the install puts (${installed}) \
with its dependencies computed: it holds (${files}), Depends \"${depends}\". Nothing was made.")
endif()

set(last ${BUILD_DIR}/CMakeFiles/queue-via-stacks-deb.txt)
if(EXISTS ${last})
  file(READ ${last} earlier)
  file(REMOVE "${BUILD_DIR}/${earlier}" "${BUILD_DIR}/${earlier}.sha256")
endif()
get_filename_component(name ${made} NAME)
file(COPY_FILE ${made} ${BUILD_DIR}/${name})
file(REMOVE_RECURSE ${stage})
file(WRITE ${last} ${name})
qvs_write_checksum(${BUILD_DIR}/${name})
