# Run by CPack on the staged files before it makes the Debian package:
# Debian keeps games in /usr/games, while `cmake --install` uses bin/, and
# strips programs of their symbols and the compiler's notes, as dh_strip does.
# (A source package stages no programs: then there is nothing to do.)
set(root "${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
file(GLOB programs "${root}/bin/*")
if(NOT programs)
  return()
endif()
file(MAKE_DIRECTORY "${root}/games")
foreach(program ${programs})
  get_filename_component(name "${program}" NAME)
  execute_process(COMMAND "${CPACK_RS_STRIP}" --remove-section=.comment --remove-section=.note
                          "${program}" COMMAND_ERROR_IS_FATAL ANY)
  file(RENAME "${program}" "${root}/games/${name}")
endforeach()
file(REMOVE_RECURSE "${root}/bin")
