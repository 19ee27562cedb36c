# Makes BUILD_DIR/NAME-VERSION.tar.gz and its checksum: `git archive` of HEAD with fixed modes, the
# tree's attributes alone and .tarball-version (the count since the release), by `gzip -9 -n`.

include(${CMAKE_CURRENT_LIST_DIR}/Version.cmake)
if(NOT EXISTS ${source}/.git OR NOT QVS_GIT OR NOT QVS_GZIP)
  message(FATAL_ERROR "The tarball is made from a git clone, with git and gzip. Nothing was made.")
endif()
qvs_version()
set(base ${CMAKE_PROJECT_NAME}-${version})
execute_process(COMMAND ${QVS_GIT} -C ${source} -c tar.umask=022 -c core.attributesFile= archive
    --prefix=${base}/ "--add-virtual-file=${base}/.tarball-version:${count}\n" HEAD
  COMMAND ${CMAKE_COMMAND} -E env --unset=GZIP ${QVS_GZIP} -9 -n
  OUTPUT_FILE ${BUILD_DIR}/${base}.tar.gz.part COMMAND_ERROR_IS_FATAL ANY)
file(RENAME ${BUILD_DIR}/${base}.tar.gz.part ${BUILD_DIR}/${base}.tar.gz)
file(SHA256 ${BUILD_DIR}/${base}.tar.gz sum)
file(WRITE ${BUILD_DIR}/${base}.tar.gz.sha256 "${sum}  ${base}.tar.gz\n")
