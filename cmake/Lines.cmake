# Paths as CMake's lists and globs would misread them: a ";" splits a list's element, an unmatched
# "[" or a trailing "\" joins two, and a glob takes "[", "]", "*" and "?" in a directory's name as
# a pattern. So the scripts keep paths in text, one a line, take it apart a line at a time, and
# escape a directory before they glob in it.

# Moves the first line of the text in `text_var`, which ends in a newline, into `line_var`.
function(qvs_pop_line text_var line_var)
  string(FIND "${${text_var}}" "\n" end)
  string(SUBSTRING "${${text_var}}" 0 ${end} line)
  math(EXPR end "${end} + 1")
  string(SUBSTRING "${${text_var}}" ${end} -1 rest)
  set(${line_var} "${line}" PARENT_SCOPE)
  set(${text_var} "${rest}" PARENT_SCOPE)
endfunction()

# Sets `out` to `dir` as a glob pattern that matches it alone.
function(qvs_glob_escape dir out)
  string(REGEX REPLACE "([][*?])" "[\\1]" escaped "${dir}")
  set(${out} "${escaped}" PARENT_SCOPE)
endfunction()
