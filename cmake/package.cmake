# `cpack -G DEB` (scripts/package runs it on a Release build configured with
# TORUSONIC_PROGRAM_DIR=games) makes torusonic_VERSION_amd64.deb from the install rules in
# install.cmake, with everything under /usr and the programs in /usr/games as Debian wants. Depends comes from the
# programs' own links (dpkg-shlibdeps); the fonts and the GL driver are loaded at run time, so
# they are recommended by name.

# The version is project(VERSION): the programs print it, the package carries it, and the
# changelog and the metainfo must name it as their newest release.
file(STRINGS ${PROJECT_SOURCE_DIR}/packaging/changelog changelog_top LIMIT_COUNT 1)
if(NOT changelog_top MATCHES "^torusonic \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "packaging/changelog does not start with version ${PROJECT_VERSION}")
endif()
file(READ ${PROJECT_SOURCE_DIR}/packaging/${TORUSONIC_APP_ID}.metainfo.xml metainfo)
if(NOT metainfo MATCHES "<releases>[ \n]*<release version=\"${PROJECT_VERSION}\"")
  message(FATAL_ERROR "the metainfo's newest release is not ${PROJECT_VERSION}")
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME torusonic)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_CONTACT "Torusonic developers <torusonic@example.org>")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Opened at run time, so dpkg-shlibdeps cannot see it.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libchromaprint1")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-dejavu-core, libgl1")
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "race through a neon tube whose speed follows your music")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Torusonic is an arcade game: fly a small vehicle through an endless, curving
tube to your own music or to the game's built-in tracks. Quiet parts slow the
run down and loud parts speed it up. Collect cubes across five levels and
spend them on vehicles and colours in the garage.
.
The package also holds torusonic-cli, command-line tools over the game's code
(save files, music scans, tunnel dumps).")
include(CPack)
