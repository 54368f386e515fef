# Our own targets build with strict warnings; third-party headers come in as SYSTEM.
set(TORUSONIC_WARNINGS -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Werror)
# g++ 12 with optimisation reports copies inside the standard library's std::string and
# std::vector as overlapping or overflowing (GCC bugs 105329, 106199): false alarms that would
# fail every optimised build.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  list(APPEND TORUSONIC_WARNINGS -Wno-restrict -Wno-stringop-overflow)
endif()

function(torusonic_warnings target)
  target_compile_options(${target} PRIVATE ${TORUSONIC_WARNINGS})
endfunction()

# One library per source folder: the folder's .cpp files, the include root at src/.
# RECURSE off: only the folder's own files (its subfolders are libraries of their own).
function(torusonic_library name)
  cmake_parse_arguments(ARG "FLAT" "DIR" "DEPS" ${ARGN})
  if(NOT ARG_DIR)
    set(ARG_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  if(ARG_FLAT)
    file(GLOB sources CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp)
  else()
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp)
  endif()
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
    torusonic_warnings(${name})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# One test program per tested folder; ctest runs each program as one test.
function(torusonic_test_folder name)
  cmake_parse_arguments(ARG "FLAT" "DIR" "DEPS" ${ARGN})
  if(NOT ARG_DIR)
    string(REGEX REPLACE "_tests$" "" ARG_DIR ${name})
  endif()
  if(ARG_FLAT)
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_DIR}/*.cpp)
  else()
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_DIR}/*.cpp)
  endif()
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} test_support GTest::gtest GTest::gtest_main)
  torusonic_warnings(${name})
  add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
  set_tests_properties(${name} PROPERTIES ENVIRONMENT
    "TORUSONIC_ASSETS=${PROJECT_SOURCE_DIR}/assets;SDL_AUDIODRIVER=dummy;SDL_VIDEODRIVER=offscreen")
endfunction()
