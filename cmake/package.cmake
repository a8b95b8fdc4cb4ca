# `make package`: the quick Debian package of what `cmake --install` puts in
# place, depending on the runtime libraries the programs link (found by
# dpkg-shlibdeps), never on the -dev packages they were built with. (The
# distribution's build is debian/, with dpkg-buildpackage.) The Makefile
# sets SOURCE_DATE_EPOCH from debian/changelog, so that it repeats.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME rotorstorm)
set(CPACK_PACKAGE_VENDOR "The Rotorstorm developers")
set(CPACK_PACKAGE_CONTACT "${RS_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "arcade helicopter shoot-'em-up over an endless landscape")
set(CPACK_PACKAGE_DESCRIPTION
  "Fly a helicopter over an endlessly scrolling landscape of meadows, forests\n"
  "and rivers. Shoot down turrets, cannons and enemy helicopters, dodge their\n"
  "fire, and beat your best score. Keyboard, mouse, gamepad or touch screen.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
# Under /usr in the Debian package; the source package keeps the tree's own paths.
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_SOURCE_DIR}/cmake/package_options.cmake)
# The programs are stripped as Debian strips them (debian_layout.cmake):
# CPack's own strip would leave the compiler's .comment notes in.
set(CPACK_STRIP_FILES OFF)
set(CPACK_RS_STRIP "${CMAKE_STRIP}")
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)  # rotorstorm_VERSION_ARCH.deb
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The font is read at run time, not linked.
set(CPACK_DEBIAN_PACKAGE_DEPENDS fonts-dejavu-core)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)

set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_SOURCE_DIR}/cmake/debian_layout.cmake)

# `cpack --config CPackSourceConfig.cmake`: the tracked tree as a tarball,
# as `make dist` makes it from a tag with git (the way to make a release).
set(CPACK_SOURCE_GENERATOR TXZ)
set(CPACK_SOURCE_PACKAGE_FILE_NAME "rotorstorm-${PROJECT_VERSION}")
# (Regular expressions, written twice escaped: CPack reads them as CMake code.)
set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git/" "/build[^/]*/" "/obj-[^/]*/" "/node_modules/"
    "/fuzz/corpus/" "/fuzz/crashes/" "/debian/\\\\.debhelper/" "/debian/rotorstorm[^/]*/"
    "\\\\.jsonl$" "/compile_commands\\\\.json$")
include(CPack)
