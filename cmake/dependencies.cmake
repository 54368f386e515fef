# Every third-party library comes from Debian packages (scripts/deps installs them).
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(SDL2 CONFIG REQUIRED)
find_package(SDL2_mixer CONFIG REQUIRED)
find_package(glm CONFIG REQUIRED)
find_package(nlohmann_json CONFIG REQUIRED)
find_package(Bullet REQUIRED)
find_package(kissfft CONFIG REQUIRED COMPONENTS SHARED float)
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
pkg_check_modules(IMGUI REQUIRED IMPORTED_TARGET imgui)
pkg_check_modules(TAGLIB REQUIRED IMPORTED_TARGET taglib)
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)
pkg_check_modules(SNDFILE REQUIRED IMPORTED_TARGET sndfile)
pkg_check_modules(CHROMAPRINT REQUIRED IMPORTED_TARGET libchromaprint)
# The game opens Chromaprint itself on the first fingerprint, so it builds against the header
# only and links the loader.
add_library(Chromaprint::headers INTERFACE IMPORTED)
set_target_properties(Chromaprint::headers PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES "${CHROMAPRINT_INCLUDE_DIRS}")
add_library(System::dl INTERFACE IMPORTED)
set_target_properties(System::dl PROPERTIES INTERFACE_LINK_LIBRARIES "${CMAKE_DL_LIBS}")

add_library(torusonic_bullet INTERFACE)
target_include_directories(torusonic_bullet SYSTEM INTERFACE ${BULLET_INCLUDE_DIRS})
target_link_libraries(torusonic_bullet INTERFACE ${BULLET_LIBRARIES})

if(TORUSONIC_TESTS)
  find_package(GTest REQUIRED)
endif()
if(TORUSONIC_BENCH)
  find_package(benchmark REQUIRED)
endif()
