# Makes BUILD_DIR/NAME-VERSION.tar.gz: `git archive` of HEAD under git's own defaults, whatever
# the user's configuration and attributes say, with the file .tarball-version beside the tracked ones, gzipped
# with `gzip -9 -n` whatever GZIP says. It is written, with its checksum, only once it is known to
# hold exactly the commit's files, their bytes and their modes: unpacked, they make the commit's
# own tree. The inputs are Version.cmake's, BUILD_DIR and GZIP, given with -D by the
# `package_source` target.

cmake_policy(VERSION 3.21)
include(${CMAKE_CURRENT_LIST_DIR}/Version.cmake)
if(NOT EXISTS "${SOURCE_DIR}/.git")
  message(FATAL_ERROR "The source tarball is made from a git clone, and ${SOURCE_DIR} is not one. \
Nothing was made.")
endif()
qvs_version(version epoch)
if(NOT GZIP)
  message(FATAL_ERROR "gzip is needed to make the source tarball; install it, then configure \
again. Nothing was made.")
endif()
set(base ${PROJECT_NAME}-${version})
set(check ${BUILD_DIR}/CMakeFiles/tarball-check)
file(REMOVE_RECURSE ${check})
file(MAKE_DIRECTORY ${check}/tree)
execute_process(
  COMMAND ${qvs_git_env} ${GIT} -C "${SOURCE_DIR}" ${qvs_git_options} -c tar.umask=022
    archive --format=tar --prefix=${base}/
    "--add-virtual-file=${base}/.tarball-version:${version} ${epoch}\n" HEAD
  COMMAND ${CMAKE_COMMAND} -E env --unset=GZIP ${GZIP} -9 -n
  OUTPUT_FILE ${check}/${base}.tar.gz RESULTS_VARIABLE results)
execute_process(COMMAND ${CMAKE_COMMAND} -E tar xzf ../${base}.tar.gz
  WORKING_DIRECTORY ${check}/tree RESULT_VARIABLE failed)
set(recorded "")
if(results STREQUAL "0;0" AND NOT failed AND EXISTS "${check}/tree/${base}/.tarball-version")
  file(READ "${check}/tree/${base}/.tarball-version" recorded)
  file(REMOVE "${check}/tree/${base}/.tarball-version")
  qvs_git(ignored IN "${check}" init -q --bare git)
  file(WRITE "${check}/git/info/attributes" "* -text -filter -ident\n") # the bytes as they are
  qvs_git(ignored IN "${check}/tree" --git-dir=../git --work-tree=. add -A -f .)
  qvs_git(written IN "${check}/tree" --git-dir=../git write-tree)
  qvs_git(packed IN "${check}/tree" --git-dir=../git ls-tree ${written})
endif()
qvs_git(tree rev-parse HEAD^{tree})
if(NOT recorded STREQUAL "${version} ${epoch}\n" OR NOT packed STREQUAL "040000 tree ${tree}\t${base}")
  file(REMOVE_RECURSE ${check})
  message(FATAL_ERROR "git archive and gzip made no tarball that holds exactly the commit's files \
(statuses ${results}); the repository's own .git/info/attributes, or a filter it names, may have \
changed them. Nothing was made.")
endif()
file(RENAME ${check}/${base}.tar.gz ${BUILD_DIR}/${base}.tar.gz)
file(REMOVE_RECURSE ${check})
qvs_write_checksum(${BUILD_DIR}/${base}.tar.gz)
