# `make uninstall`: removes what `make install` put in place, as listed in
# the build's install_manifest.txt (DESTDIR included), and the folders of
# the game's own that this leaves empty. Shared folders (share/applications,
# the icon theme) stay.
if(NOT EXISTS "${MANIFEST}")
  message(FATAL_ERROR "${MANIFEST} is missing: nothing was installed from this build folder")
endif()
file(STRINGS "${MANIFEST}" files)
set(folders "")
foreach(file ${files})
  if(EXISTS "${file}" OR IS_SYMLINK "${file}")
    message(STATUS "Removing ${file}")
    file(REMOVE "${file}")
  endif()
  get_filename_component(folder "${file}" DIRECTORY)
  while(folder MATCHES "/rotorstorm(/|$)")
    list(APPEND folders "${folder}")
    get_filename_component(folder "${folder}" DIRECTORY)
  endwhile()
endforeach()
# The deepest first, so a folder's subfolders are gone before it.
list(REMOVE_DUPLICATES folders)
list(SORT folders ORDER DESCENDING)
foreach(folder ${folders})
  execute_process(COMMAND rmdir "${folder}" ERROR_QUIET)  # only if empty
endforeach()
