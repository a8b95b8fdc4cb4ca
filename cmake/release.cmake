# The release's date and notes are the newest entry of debian/changelog; its
# version must be the project's. RS_RELEASE_DATE (YYYY-MM-DD) comes from
# there, so the manual, the metainfo and the packages' time stamps
# (SOURCE_DATE_EPOCH) tell one date.
set(RS_CHANGELOG ${CMAKE_SOURCE_DIR}/debian/changelog)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${RS_CHANGELOG})
file(STRINGS ${RS_CHANGELOG} rs_changelog_top LIMIT_COUNT 1)
file(STRINGS ${RS_CHANGELOG} rs_changelog_dates REGEX "^ -- ")
if(NOT rs_changelog_top MATCHES "^rotorstorm \\(([^)]+)\\)")
  message(FATAL_ERROR "${RS_CHANGELOG}:1: expected 'rotorstorm (VERSION) ...', got '${rs_changelog_top}'")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "${RS_CHANGELOG}:1: version ${CMAKE_MATCH_1}, but CMakeLists.txt says "
                      "${PROJECT_VERSION}: a release gives both the same version")
endif()
list(GET rs_changelog_dates 0 rs_changelog_date)
if(NOT rs_changelog_date MATCHES "^ -- .*>  (.+)$")
  message(FATAL_ERROR "${RS_CHANGELOG}: the newest entry's ' -- NAME <EMAIL>  DATE' line is '${rs_changelog_date}'")
endif()
execute_process(COMMAND date -u -d "${CMAKE_MATCH_1}" +%F
  OUTPUT_VARIABLE RS_RELEASE_DATE OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
