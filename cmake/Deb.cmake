# Makes BUILD_DIR/queue-via-stacks_VERSION_ARCH.deb with cpack, the same to the byte from every
# build of a commit: cpack runs under umask 022, which gives the archive's own members their
# modes; the files are dated at the commit unless SOURCE_DATE_EPOCH says otherwise; and cpack
# stages in a new directory of its own, whose name no glob misreads. The package is written, with its
# checksum, only once it holds every file the install puts and its dependencies are computed; the
# ones earlier runs made go first, so that the build directory holds the current one alone.
# The inputs are Version.cmake's, BUILD_DIR and CPACK, given with -D by the `deb` target.

cmake_policy(VERSION 3.21)
include(${CMAKE_CURRENT_LIST_DIR}/Version.cmake)
foreach(tool dpkg-deb dpkg-shlibdeps)
  find_program(QVS_${tool} ${tool})
  if(NOT QVS_${tool})
    message(FATAL_ERROR "${tool} is needed to make the Debian package (Debian and Ubuntu: \
apt-get install dpkg-dev). Nothing was made.")
  endif()
endforeach()
qvs_version(version epoch)
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  set(ENV{SOURCE_DATE_EPOCH} ${epoch})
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
execute_process(COMMAND ${QVS_dpkg-deb} -c ${made} OUTPUT_VARIABLE listing)
execute_process(COMMAND ${QVS_dpkg-deb} -f ${made} Depends OUTPUT_VARIABLE depends
  OUTPUT_STRIP_TRAILING_WHITESPACE)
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

# The packages that earlier runs made here: each beside the checksum file they wrote, which
# still names it and matches it.
qvs_glob_escape("${BUILD_DIR}" escaped)
file(GLOB earlier LIST_DIRECTORIES false RELATIVE "${BUILD_DIR}" "${escaped}/queue-via-stacks_*.deb")
foreach(name IN LISTS earlier)
  set(file "${BUILD_DIR}/${name}")
  if(EXISTS "${file}.sha256")
    file(SHA256 "${file}" sum)
    file(READ "${file}.sha256" recorded)
    if(recorded STREQUAL "${sum}  ${name}\n")
      file(REMOVE "${file}" "${file}.sha256")
    endif()
  endif()
endforeach()
get_filename_component(name ${made} NAME)
file(COPY_FILE ${made} ${BUILD_DIR}/${name})
file(REMOVE_RECURSE ${stage})
qvs_write_checksum(${BUILD_DIR}/${name})
