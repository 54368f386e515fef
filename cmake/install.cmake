# Where the game finds its data, and what `cmake --install` puts where:
#   bin/torusonic, bin/torusonic-cli
#   share/torusonic/            shaders/, levels/, ... : found by the programs as bin/../share/torusonic
#   share/applications/torusonic.desktop
#   share/icons/hicolor/256x256/apps/torusonic.png
# A program started from this build tree reads the source tree's assets instead. The layout is
# fixed (bin beside share) because the programs find their data relative to themselves.

target_compile_definitions(platform_system PRIVATE
  TORUSONIC_BUILD_DIR="${CMAKE_BINARY_DIR}"
  TORUSONIC_SOURCE_ASSETS="${PROJECT_SOURCE_DIR}/assets")

install(TARGETS torusonic torusonic-cli RUNTIME DESTINATION bin)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/assets/ DESTINATION share/torusonic
  PATTERN "icons" EXCLUDE
  PATTERN "*.desktop" EXCLUDE)
install(FILES ${PROJECT_SOURCE_DIR}/assets/torusonic.desktop DESTINATION share/applications)
install(FILES ${PROJECT_SOURCE_DIR}/assets/icons/torusonic.png
  DESTINATION share/icons/hicolor/256x256/apps)
