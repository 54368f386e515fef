# Where the game finds its data, and what `cmake --install` (and so the package) puts where:
#   bin/torusonic, bin/torusonic-cli                (games/ in the Debian package)
#   share/torusonic/            shaders/, levels/, ... : found by the programs as bin/../share/torusonic
#   share/applications/io.github.torusonic.Torusonic.desktop
#   share/metainfo/io.github.torusonic.Torusonic.metainfo.xml
#   share/icons/hicolor/NxN/apps/torusonic.png     16 to 256
#   share/man/man6/torusonic.6.gz, torusonic-cli.6.gz
#   share/doc/torusonic/copyright, changelog.gz
# A program started from this build tree reads the source tree's assets instead. The layout is
# fixed (bin beside share) because the programs find their data relative to themselves.
set(TORUSONIC_PROGRAM_DIR bin CACHE STRING
  "Folder under the prefix for the programs; a sibling of share (the Debian package: games)")

target_compile_definitions(platform_system PRIVATE
  TORUSONIC_BUILD_DIR="${CMAKE_BINARY_DIR}"
  TORUSONIC_SOURCE_ASSETS="${PROJECT_SOURCE_DIR}/assets")

set(TORUSONIC_APP_ID io.github.torusonic.Torusonic)
set(packaging ${PROJECT_SOURCE_DIR}/packaging)

install(TARGETS torusonic torusonic-cli RUNTIME DESTINATION ${TORUSONIC_PROGRAM_DIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/assets/ DESTINATION share/torusonic)
install(FILES ${packaging}/${TORUSONIC_APP_ID}.desktop DESTINATION share/applications)
install(FILES ${packaging}/${TORUSONIC_APP_ID}.metainfo.xml DESTINATION share/metainfo)
foreach(size 16 24 32 48 64 128 256)
  install(FILES ${packaging}/icons/torusonic-${size}.png
    DESTINATION share/icons/hicolor/${size}x${size}/apps RENAME torusonic.png)
endforeach()

# The manual pages are the programs' own --man output, so they say what --help says.
set(man_pages "")
foreach(program torusonic torusonic-cli)
  set(page ${CMAKE_BINARY_DIR}/man/${program}.6)
  add_custom_command(OUTPUT ${page}.gz
    COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:${program}> -DPAGE=${page}
      -P ${PROJECT_SOURCE_DIR}/cmake/write_man_page.cmake
    DEPENDS ${program} ${PROJECT_SOURCE_DIR}/cmake/write_man_page.cmake
    COMMENT "Writing the manual page ${program}(6)" VERBATIM)
  list(APPEND man_pages ${page}.gz)
endforeach()
add_custom_target(man_pages ALL DEPENDS ${man_pages})
install(FILES ${man_pages} DESTINATION share/man/man6)

# Debian wants the changelog compressed without a time stamp in the gzip header.
set(changelog ${CMAKE_BINARY_DIR}/doc/changelog.gz)
add_custom_command(OUTPUT ${changelog}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/doc
  COMMAND sh -c "gzip -9n < \"$0\" > \"$1\"" ${packaging}/changelog ${changelog}
  DEPENDS ${packaging}/changelog VERBATIM)
add_custom_target(package_changelog ALL DEPENDS ${changelog})
install(FILES ${packaging}/copyright ${changelog} DESTINATION share/doc/torusonic)
