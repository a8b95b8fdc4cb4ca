# What `cmake --install` puts where: the programs in bin/ (games/ in the
# Debian packages), the assets in share/rotorstorm/ (found from the program's
# own folder, so an installed copy can be moved), and what desktops need to
# list and launch it.
include(GNUInstallDirs)

# The programs installed: the packages take every one of them.
set(RS_PROGRAMS rotorstorm rotorstorm-board)

set(RS_DIST ${CMAKE_SOURCE_DIR}/dist)

# Launcher icons at the sizes desktops look for, drawn by our own code.
add_executable(rs_make_icons tools/make_icons.cpp src/app/icon.cpp)
target_include_directories(rs_make_icons PRIVATE ${RS_ROOTS}/app)
set(RS_ICONS_OUT ${CMAKE_BINARY_DIR}/icons)
set(RS_ICON_FILES ${RS_ICONS_OUT}/hicolor/scalable/apps/rotorstorm.svg)
foreach(size 16 24 32 48 64 128 256 512)
  list(APPEND RS_ICON_FILES ${RS_ICONS_OUT}/hicolor/${size}x${size}/apps/rotorstorm.png)
endforeach()
add_custom_command(OUTPUT ${RS_ICON_FILES}
  COMMAND rs_make_icons ${RS_ICONS_OUT}
  DEPENDS rs_make_icons VERBATIM)
add_custom_target(rs_icons ALL DEPENDS ${RS_ICON_FILES})

# The launcher entry, metainfo and manual, with the release's version, date
# and names filled in; the manual's OPTIONS come from the program's table.
set(RS_DIST_OUT ${CMAKE_BINARY_DIR}/dist)
# The metainfo's screenshots (dist/screenshots/, made with --screenshot) are
# named by web address, so they are listed only once a site publishes them:
# -DRS_MEDIA_URL=https://.../ (the folder holding play.png and title.png).
set(RS_MEDIA_URL "" CACHE STRING "Web folder of dist/screenshots/ for the metainfo (none: no screenshots listed)")
set(RS_METAINFO_SCREENSHOTS "")
if(RS_MEDIA_URL)
  set(media "${RS_MEDIA_URL}")
  if(NOT media MATCHES "/$")
    string(APPEND media "/")
  endif()
  set(RS_METAINFO_SCREENSHOTS "  <screenshots>
    <screenshot type=\"default\">
      <caption>Shooting it out with a cannon by the river</caption>
      <image type=\"source\" width=\"1280\" height=\"720\">${media}play.png</image>
    </screenshot>
    <screenshot>
      <caption>The title, with the best score and the best runs</caption>
      <image type=\"source\" width=\"1280\" height=\"720\">${media}title.png</image>
    </screenshot>
  </screenshots>
")
endif()
configure_file(${RS_DIST}/rotorstorm.desktop.in ${RS_DIST_OUT}/${RS_APP_ID}.desktop @ONLY)
configure_file(${RS_DIST}/rotorstorm.metainfo.xml.in ${RS_DIST_OUT}/${RS_APP_ID}.metainfo.xml @ONLY)
configure_file(${RS_DIST}/rotorstorm.6.in ${RS_DIST_OUT}/rotorstorm.6.in @ONLY)
add_executable(rs_make_manual tools/make_manual.cpp src/app/options.cpp)
target_include_directories(rs_make_manual PRIVATE ${RS_ROOTS}/app)
target_compile_definitions(rs_make_manual PRIVATE RS_VERSION="${PROJECT_VERSION}")
add_custom_command(OUTPUT ${RS_DIST_OUT}/rotorstorm.6
  COMMAND rs_make_manual ${RS_DIST_OUT}/rotorstorm.6.in ${RS_DIST_OUT}/rotorstorm.6
  DEPENDS rs_make_manual ${RS_DIST_OUT}/rotorstorm.6.in VERBATIM)
# The board's manual lists its options itself (a test holds it to --help).
configure_file(${RS_DIST}/rotorstorm-board.6.in ${RS_DIST_OUT}/rotorstorm-board.6 @ONLY)

# Debian wants the manual page and the changelog compressed, with no time
# stamp in the gzip header so that builds repeat.
find_program(GZIP gzip REQUIRED)
foreach(file ${RS_DIST_OUT}/rotorstorm.6 ${RS_DIST_OUT}/rotorstorm-board.6 ${RS_CHANGELOG})
  get_filename_component(name ${file} NAME)
  add_custom_command(OUTPUT ${RS_DIST_OUT}/${name}.gz
    COMMAND ${GZIP} -9nc ${file} > ${RS_DIST_OUT}/${name}.gz
    DEPENDS ${file})
endforeach()
add_custom_target(rs_docs ALL DEPENDS ${RS_DIST_OUT}/rotorstorm.6.gz ${RS_DIST_OUT}/rotorstorm-board.6.gz
                  ${RS_DIST_OUT}/changelog.gz)

# Everything installed, and nothing else (`make install` and `make package`
# need not build the tests).
add_custom_target(rs_dist DEPENDS ${RS_PROGRAMS} rs_icons rs_docs)

install(TARGETS ${RS_PROGRAMS} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/rotorstorm)
install(FILES ${RS_DIST_OUT}/${RS_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${RS_DIST_OUT}/${RS_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(DIRECTORY ${RS_ICONS_OUT}/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
install(FILES ${RS_DIST_OUT}/rotorstorm.6.gz ${RS_DIST_OUT}/rotorstorm-board.6.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${CMAKE_SOURCE_DIR}/debian/copyright ${RS_DIST_OUT}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
