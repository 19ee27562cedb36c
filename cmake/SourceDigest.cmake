# The digest that names an unreleased tree: SHA-256 over the project's source files, each given by
# its path in the tree and the SHA-256 of its contents, in the order of their paths. The source
# files are the top-level ones and everything below the directories in QVS_SOURCE_DIRS; build
# directories, which lie elsewhere in the tree (build/, build-NAME/) or outside it, are never
# read. The configure names the packages with the digest of the tree it builds; the source
# tarball's script names the tarball with the digest of the files it packs.

set(QVS_SOURCE_DIRS .ci bench cmake doc tests)

# Whether `path`, relative to the top of the tree, is one of the source files.
function(qvs_is_source path out)
  set(${out} FALSE PARENT_SCOPE)
  if(NOT path MATCHES "/")
    set(${out} TRUE PARENT_SCOPE)
    return()
  endif()
  foreach(dir IN LISTS QVS_SOURCE_DIRS)
    string(FIND "${path}" "${dir}/" at)
    if(at EQUAL 0)
      set(${out} TRUE PARENT_SCOPE)
    endif()
  endforeach()
endfunction()

# Sets `out` to the first 12 hex digits of the digest of `entries`, a list with one entry a file:
# its path, a tab and its contents' SHA-256. The digest is taken over one line a file, in the
# order of the paths: the SHA-256, two spaces and the path.
function(qvs_digest entries out)
  list(SORT entries)
  set(manifest "")
  foreach(entry IN LISTS entries)
    string(REGEX REPLACE "^(.*)\t([0-9a-f]+)$" "\\2  \\1\n" line "${entry}")
    string(APPEND manifest "${line}")
  endforeach()
  string(SHA256 digest "${manifest}")
  string(SUBSTRING "${digest}" 0 12 digest)
  set(${out} "${digest}" PARENT_SCOPE)
endfunction()

# Sets `out_digest` to the digest of the source files of the tree at `root`, and `out_files` to
# their paths, relative to `root`.
function(qvs_source_digest root out_digest out_files)
  file(GLOB files LIST_DIRECTORIES false RELATIVE "${root}" "${root}/*" "${root}/.*")
  list(REMOVE_ITEM files .git) # a linked work tree's pointer to its repository, not a source
  foreach(dir IN LISTS QVS_SOURCE_DIRS)
    file(GLOB_RECURSE below LIST_DIRECTORIES false RELATIVE "${root}" "${root}/${dir}/*")
    list(APPEND files ${below})
  endforeach()
  set(entries "")
  foreach(file IN LISTS files)
    file(SHA256 "${root}/${file}" sum)
    list(APPEND entries "${file}\t${sum}")
  endforeach()
  qvs_digest("${entries}" digest)
  set(${out_digest} "${digest}" PARENT_SCOPE)
  set(${out_files} "${files}" PARENT_SCOPE)
endfunction()
