# Run by CPack on the staged files before it makes the Debian package:
# Debian keeps games in /usr/games, while `cmake --install` uses bin/.
set(root "${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
file(MAKE_DIRECTORY "${root}/games")
file(RENAME "${root}/bin/rotorstorm" "${root}/games/rotorstorm")
file(GLOB left "${root}/bin/*")
if(NOT left)
  file(REMOVE_RECURSE "${root}/bin")
endif()
