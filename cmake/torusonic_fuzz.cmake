# libFuzzer targets. Configure a separate build folder with clang for them:
#   CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DTORUSONIC_FUZZ=ON
# Every object of that build carries the fuzzer's coverage hooks and ASan+UBSan, so a finding
# anywhere below the reader is caught. Each target's binary lands in build/fuzz/fuzzers/, where
# scripts/fuzz finds it; its seed inputs live in fuzz/corpus/NAME/.
if(TORUSONIC_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "TORUSONIC_FUZZ needs clang: configure with CC=clang CXX=clang++")
  endif()
  # clang 14 cannot emit its function-type check for coroutine frames ("Cannot represent a
  # difference across sections"); that one check is left out so the game's routines build.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize=function
                      -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
  # The code is kept warning-free with g++; clang's extra warnings must not stop a fuzz run.
  list(APPEND TORUSONIC_WARNINGS -Wno-error)
  # One target that builds every fuzzer and nothing else of the game.
  add_custom_target(fuzzers)
endif()

# torusonic_fuzz_target(NAME [SOURCES] source.cpp... DEPS library...)
# A fuzzer named NAME from sources that define LLVMFuzzerTestOneInput, linked with DEPS.
# Does nothing unless TORUSONIC_FUZZ is on.
function(torusonic_fuzz_target name)
  if(NOT TORUSONIC_FUZZ)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  torusonic_expand_deps(ARG_DEPS ${ARG_DEPS})
  set(sources ${ARG_SOURCES} ${ARG_UNPARSED_ARGUMENTS})
  if(NOT sources)
    message(FATAL_ERROR "torusonic_fuzz_target(${name}): no sources")
  endif()
  if(NOT EXISTS ${PROJECT_SOURCE_DIR}/fuzz/corpus/${name})
    message(FATAL_ERROR "torusonic_fuzz_target(${name}): add seed inputs in fuzz/corpus/${name}/")
  endif()
  set(target fuzz_${name})
  add_executable(${target} ${sources})
  target_link_libraries(${target} PRIVATE ${ARG_DEPS})
  target_link_options(${target} PRIVATE -fsanitize=fuzzer)
  torusonic_warnings(${target})
  set_target_properties(${target} PROPERTIES OUTPUT_NAME ${name}
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzzers)
  add_dependencies(fuzzers ${target})
endfunction()
