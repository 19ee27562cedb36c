# Text that holds one path a line. CMake's lists cannot carry every path (a ";" splits one, an
# unmatched "[" or a trailing "\" joins two), so the scripts keep paths and file names in such text and
# take it apart a line at a time.

# Moves the first line of the text in `text_var`, which ends in a newline, into `line_var`.
function(qvs_pop_line text_var line_var)
  string(FIND "${${text_var}}" "\n" end)
  string(SUBSTRING "${${text_var}}" 0 ${end} line)
  math(EXPR end "${end} + 1")
  string(SUBSTRING "${${text_var}}" ${end} -1 rest)
  set(${line_var} "${line}" PARENT_SCOPE)
  set(${text_var} "${rest}" PARENT_SCOPE)
endfunction()
