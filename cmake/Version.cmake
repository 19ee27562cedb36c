# The version the packages carry, and the date they are dated at, both from CHANGELOG.md and the
# version in project(), which is written nowhere else.
#
#   QVS_PACKAGE_VERSION  PROJECT_VERSION for a released tree; for a tree whose CHANGELOG.md lists
#                        changes under "## [Unreleased]", PROJECT_VERSION+unreleased.DIGEST, which
#                        says so, sorts after the release and names the tree's sources exactly
#   QVS_RELEASE_DATE     the newest release's date, as CHANGELOG.md writes it (2026-12-21)
#   QVS_RELEASE_EPOCH    the same, in seconds since the epoch
#   QVS_UNRELEASED       the items listed under "## [Unreleased]", one a line, or empty
#
# The newest dated section of CHANGELOG.md must be for PROJECT_VERSION.

include(${CMAKE_CURRENT_LIST_DIR}/SourceDigest.cmake)

set(changelog ${PROJECT_SOURCE_DIR}/CHANGELOG.md)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${changelog})
file(STRINGS ${changelog} lines)
set(section "")
set(QVS_RELEASE_DATE "")
set(QVS_UNRELEASED "")
foreach(line IN LISTS lines)
  if(line MATCHES "^## \\[([^]]+)\\]( - ([0-9]+-[0-9]+-[0-9]+))?$")
    set(section "${CMAKE_MATCH_1}")
    if(QVS_RELEASE_DATE STREQUAL "" AND NOT CMAKE_MATCH_3 STREQUAL "")
      set(newest "${section}")
      set(QVS_RELEASE_DATE "${CMAKE_MATCH_3}")
    endif()
  elseif(line MATCHES "^## ")
    set(section "")
  elseif(section STREQUAL "Unreleased" AND line MATCHES "^- ")
    string(APPEND QVS_UNRELEASED "${line}\n")
  endif()
endforeach()
if(NOT newest STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "The newest dated section of CHANGELOG.md is for version '${newest}', not \
for this version, ${PROJECT_VERSION}")
endif()

find_program(DATE_COMMAND date REQUIRED)
execute_process(COMMAND ${DATE_COMMAND} -u -d "${QVS_RELEASE_DATE}" +%s
  OUTPUT_VARIABLE QVS_RELEASE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)

set(QVS_PACKAGE_VERSION ${PROJECT_VERSION})
if(NOT QVS_UNRELEASED STREQUAL "")
  qvs_source_digest(${PROJECT_SOURCE_DIR} digest sources)
  set(QVS_PACKAGE_VERSION ${PROJECT_VERSION}+unreleased.${digest})
  list(TRANSFORM sources PREPEND ${PROJECT_SOURCE_DIR}/)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${sources})
endif()
message(STATUS "Package version: ${QVS_PACKAGE_VERSION}")
