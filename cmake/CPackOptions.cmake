# Read by cpack before it makes the package: every file in it is dated at the version's release
# (CPACK_QVS_RELEASE_EPOCH, from CHANGELOG.md), unless SOURCE_DATE_EPOCH says otherwise.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  set(ENV{SOURCE_DATE_EPOCH} ${CPACK_QVS_RELEASE_EPOCH})
endif()
