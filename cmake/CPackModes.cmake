# Run by cpack on the staged files before it packs them: each file's mode comes from what it is,
# not from the umask it was made under: 0755 for a directory or an executable, 0644 for any other.
execute_process(COMMAND chmod -R u=rwX,go=rX "${CPACK_TEMPORARY_INSTALL_DIRECTORY}"
  COMMAND_ERROR_IS_FATAL ANY)
