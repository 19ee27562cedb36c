# The install's first step (CMakeLists.txt): it refuses, before any copy, what would leave a half
# install or a record the uninstall cannot follow, and has each file copied even where it looks up
# to date, so that the record holds only what this install wrote. qvs_record(), called after each
# copy, writes for the uninstall (Uninstall.cmake) BUILD/install_record/KEY: the SHA-256 of the
# bytes and the copy's mtime, a newline, and the file's full path (DESTDIR included, links
# resolved), whose SHA-256 is KEY. The mtime tells this copy from the same bytes put later.

get_filename_component(qvs_build "${CMAKE_PARENT_LIST_FILE}" DIRECTORY)
set(qvs_entries "${qvs_build}/install_record")
load_cache("${qvs_build}" READ_WITH_PREFIX "" QVS_GZIP)
foreach(file IN ITEMS "${qvs_program}" "${qvs_build}/doc/queue_via_stacks.1.gz"
    "${qvs_build}/doc/changelog.gz")
  if(NOT EXISTS "${file}" AND (QVS_GZIP OR file STREQUAL qvs_program)) # without gzip, no docs
    message(FATAL_ERROR "Nothing was installed: ${file} is not built. Build the program and its \
documentation first: cmake --build ${qvs_build} --config ${CMAKE_INSTALL_CONFIG_NAME} \
--target queue_via_stacks docs")
  endif()
endforeach()
# DESTDIR as CMake reads it: backslashes for slashes, then a leading ~ for HOME, if HOME is set.
string(REPLACE "\\" "/" qvs_destdir "$ENV{DESTDIR}")
if(qvs_destdir MATCHES "^~(/|$)" AND DEFINED ENV{HOME})
  string(SUBSTRING "${qvs_destdir}" 1 -1 qvs_destdir)
  set(qvs_destdir "$ENV{HOME}${qvs_destdir}")
endif()
if(IS_SYMLINK "${qvs_entries}")
  message(FATAL_ERROR "Nothing was installed: the record, ${qvs_entries}, is a link.")
elseif(qvs_destdir MATCHES "^~[^/]")
  message(FATAL_ERROR "Nothing was installed: CMake may read a DESTDIR of ~USER as a user's home, \
which the record cannot follow; give the directory in full.")
elseif(NOT "$ENV{CMAKE_INSTALL_MODE}" MATCHES "^(COPY)?$")
  message(FATAL_ERROR "Nothing was installed: the uninstall takes copies, not the links that \
CMAKE_INSTALL_MODE=$ENV{CMAKE_INSTALL_MODE} asks for.")
endif()
file(MAKE_DIRECTORY "${qvs_entries}")
execute_process(COMMAND ${CMAKE_COMMAND} -E touch "${qvs_entries}"
  "${qvs_build}/install_manifest.txt" RESULT_VARIABLE unwritable ERROR_QUIET)
if(unwritable)
  message(FATAL_ERROR "Nothing was installed: this user cannot write the record and CMake's \
manifest, ${qvs_entries} and ${qvs_build}/install_manifest.txt.")
endif()
set(ENV{CMAKE_INSTALL_ALWAYS} 1)

# CMake's manifest joins its paths with semicolons, which a path may hold too: the file just
# written is what the manifest gained since the last call.
set(qvs_manifest "${CMAKE_INSTALL_MANIFEST_FILES}")
function(qvs_record)
  string(LENGTH "${qvs_manifest}" at)
  string(SUBSTRING "${CMAKE_INSTALL_MANIFEST_FILES}" ${at} -1 path)
  set(qvs_manifest "${CMAKE_INSTALL_MANIFEST_FILES}" PARENT_SCOPE)
  string(REGEX REPLACE "^;" "" path "${path}")
  set(path "${qvs_destdir}${path}")
  cmake_path(GET path PARENT_PATH dir) # as written: no slash or ~ rewritten
  cmake_path(GET path FILENAME name)
  file(REAL_PATH "${dir}" dir)
  set(path "${dir}/${name}")
  file(SHA256 "${path}" sum)
  file(TIMESTAMP "${path}" mtime "%s.%f" UTC) # microseconds from CMake 3.23
  string(SHA256 key "${path}")
  file(REMOVE "${qvs_entries}/${key}") # a link planted there, not what it points at
  file(WRITE "${qvs_entries}/${key}" "${sum} ${mtime}\n${path}")
endfunction()
