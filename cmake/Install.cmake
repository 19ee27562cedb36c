# The install's steps around its copies (CMakeLists.txt): first it checks that every file is
# built, so that it copies all or none; last it appends to BUILD/install_record.cmake, for the
# uninstall (Uninstall.cmake), a call qvs_file(PATH SHA256) for each file it wrote: its full path,
# DESTDIR included and its directory's links resolved, and the SHA-256 of its bytes.

# Sets `out` to `text` as a bracket argument, which gives it back exactly, whatever it holds; nor
# does the build directory, which a generator expression in `text` may give, close it early.
function(qvs_bracket out text)
  set(eq "")
  while(text MATCHES "]${eq}(]|$)" OR PROJECT_BINARY_DIR MATCHES "]${eq}]")
    string(APPEND eq "=")
  endwhile()
  set(${out} "[${eq}[${text}]${eq}]" PARENT_SCOPE)
endfunction()

# At the configure: the install is to check that `file`, which it puts in `dir`, is built.
function(qvs_install_checks file dir)
  qvs_bracket(file "${file}")
  qvs_bracket(dir "${dir}")
  install(CODE "qvs_expect(${file} ${dir})")
endfunction()

# At the install: fails unless `source` is built; else notes the path the install puts it at, as
# CMake makes it: a relative `dir` under the prefix, a relative prefix or DESTDIR under the working
# directory.
set(qvs_expected 0)
function(qvs_expect source dir)
  if(NOT IS_ABSOLUTE "${dir}")
    set(dir "${CMAKE_INSTALL_PREFIX}/${dir}")
  endif()
  if(NOT IS_ABSOLUTE "${dir}")
    set(dir "${CMAKE_CURRENT_SOURCE_DIR}/${dir}")
  endif()
  set(destdir "$ENV{DESTDIR}")
  if(NOT destdir STREQUAL "" AND NOT IS_ABSOLUTE "${destdir}")
    set(destdir "${CMAKE_CURRENT_SOURCE_DIR}/${destdir}")
  endif()
  if(NOT EXISTS "${source}")
    message(FATAL_ERROR "Nothing was installed: ${source} is not built. Build the program and its \
documentation first: cmake --build ${CMAKE_CURRENT_LIST_DIR} --target queue_via_stacks docs")
  elseif("${destdir}${dir}" MATCHES "^~|\\\\" OR (NOT destdir STREQUAL "" AND dir MATCHES "^.:"))
    message(FATAL_ERROR "Nothing was installed: CMake rewrites a DESTDIR or prefix that starts \
with ~ or holds a backslash, and a DESTDIR before a drive, which the record would not follow.")
  elseif(NOT "$ENV{CMAKE_INSTALL_MODE}" MATCHES "^(COPY)?$")
    message(FATAL_ERROR "Nothing was installed: the uninstall takes copies, not the links that \
CMAKE_INSTALL_MODE=$ENV{CMAKE_INSTALL_MODE} asks for.")
  endif()
  get_filename_component(name "${source}" NAME)
  math(EXPR n "${qvs_expected} + 1")
  set(qvs_expected ${n} PARENT_SCOPE)
  set(qvs_dir_${n} "${destdir}${dir}" PARENT_SCOPE)
  set(qvs_name_${n} "${name}" PARENT_SCOPE)
endfunction()

# At the install's end: records each file noted.
function(qvs_record)
  set(calls "")
  foreach(i RANGE 1 ${qvs_expected})
    file(REAL_PATH "${qvs_dir_${i}}" dir)
    file(SHA256 "${dir}/${qvs_name_${i}}" sum)
    qvs_bracket(path "${dir}/${qvs_name_${i}}")
    string(APPEND calls "qvs_file(${path} ${sum})\n")
  endforeach()
  file(APPEND "${CMAKE_CURRENT_LIST_DIR}/install_record.cmake" "${calls}")
endfunction()
