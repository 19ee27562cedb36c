# Read by cpack before it installs into its staging directory, which the install does not record.
# Only the `deb` target checks the package it makes (cmake/Deb.cmake); one made any other way,
# cpack by hand or the `package` target, is named as unchecked.
set(ENV{QVS_NO_RECORD} 1)
if(NOT QVS_CHECKED)
  set(CPACK_DEBIAN_FILE_NAME ${CPACK_PACKAGE_NAME}-unchecked.deb)
endif()
