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

# The layers, named after the first folder under src/: engine, platform, content, app (app/ and
# cli/), and game (every other folder). A library may use the layers listed for its own.
set(TORUSONIC_USES_engine engine)
set(TORUSONIC_USES_platform engine platform)
set(TORUSONIC_USES_game engine game)
set(TORUSONIC_USES_content engine game content)
set(TORUSONIC_USES_app engine platform game content app)
# The game folders from the bottom up: each may use only the folders before it. Saved progress
# and preferences are at the bottom, then the picture's effects, the menu's parts, the music, the
# run, and the ads on top (the ads reach into the run and the menu; the run asks for a video
# through a callable that the level sets up).
set(TORUSONIC_GAME_ORDER progression effects menu audio tunnel ads)
# Third-party libraries a layer may link; platform and app may link any. The engine wraps these
# and hands GLM on to the layers above as part of its own interface.
set(TORUSONIC_THIRD_PARTY_engine glm::glm nlohmann_json::nlohmann_json Threads::Threads
    torusonic_bullet)

# torusonic_layer(OUT PATH): the layer of PATH, given relative to src/.
function(torusonic_layer out path)
  string(REGEX REPLACE "/.*" "" top "${path}")
  if(top STREQUAL "engine" OR top STREQUAL "platform" OR top STREQUAL "content")
    set(${out} ${top} PARENT_SCOPE)
  elseif(top STREQUAL "app" OR top STREQUAL "cli")
    set(${out} app PARENT_SCOPE)
  else()
    set(${out} game PARENT_SCOPE)
  endif()
endfunction()

# torusonic_game_rank(OUT PATH): the place in TORUSONIC_GAME_ORDER of the game folder holding
# PATH (relative to src/), -1 when PATH is no game code or its folder is in no place.
function(torusonic_game_rank out path)
  torusonic_layer(layer "${path}")
  string(REGEX REPLACE "/.*" "" top "${path}")
  set(rank -1)
  if(layer STREQUAL "game")
    list(FIND TORUSONIC_GAME_ORDER "${top}" rank)
  endif()
  set(${out} ${rank} PARENT_SCOPE)
endfunction()

# Game code in PATH (relative to src/) that uses game code in USED: a problem line when USED's
# folder is not below PATH's in TORUSONIC_GAME_ORDER, "" otherwise.
function(torusonic_game_order_problem out path used what)
  set(problem "")
  torusonic_layer(layer "${path}")
  torusonic_layer(used_layer "${used}")
  string(REGEX REPLACE "/.*" "" top "${path}")
  string(REGEX REPLACE "/.*" "" used_top "${used}")
  if(layer STREQUAL "game" AND used_layer STREQUAL "game" AND NOT top STREQUAL used_top)
    torusonic_game_rank(rank "${path}")
    torusonic_game_rank(used_rank "${used}")
    if(rank LESS 0 OR used_rank LESS 0 OR NOT used_rank LESS rank)
      list(JOIN TORUSONIC_GAME_ORDER " < " order)
      set(problem "  ${what}: src/${top} may use only the game folders before it in ${order}\n")
    endif()
  endif()
  set(${out} "${problem}" PARENT_SCOPE)
endfunction()

# Records a library or program of ours for torusonic_check_graph().
function(torusonic_register name dir flat deps)
  file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR}/src ${dir})
  torusonic_layer(layer ${rel})
  set_target_properties(${name} PROPERTIES TORUSONIC_DIR "${rel}" TORUSONIC_FLAT ${flat}
    TORUSONIC_LAYER ${layer} TORUSONIC_DEPS "${deps}")
  set_property(GLOBAL APPEND PROPERTY TORUSONIC_TARGETS ${name})
endfunction()

# torusonic_expand_deps(OUT DEPS...): DEPS with "engine" standing for every engine library and
# "platform" for every platform library defined so far (src/engine and src/platform come
# first), for code that uses most of them.
function(torusonic_expand_deps out)
  set(result "")
  foreach(d ${ARGN})
    if(d STREQUAL "engine" OR d STREQUAL "platform")
      get_property(targets GLOBAL PROPERTY TORUSONIC_TARGETS)
      foreach(t ${targets})
        get_target_property(layer ${t} TORUSONIC_LAYER)
        if(layer STREQUAL d)
          list(APPEND result ${t})
        endif()
      endforeach()
    else()
      list(APPEND result ${d})
    endif()
  endforeach()
  set(${out} "${result}" PARENT_SCOPE)
endfunction()

# torusonic_sources(OUT DIR FLAT PATTERN): the folder's files; FLAT: not those of subfolders.
function(torusonic_sources out dir flat pattern)
  if(flat)
    file(GLOB files CONFIGURE_DEPENDS ${dir}/${pattern})
  else()
    file(GLOB_RECURSE files CONFIGURE_DEPENDS ${dir}/${pattern})
  endif()
  set(${out} ${files} PARENT_SCOPE)
endfunction()

# torusonic_library(NAME [FLAT] [DIR dir] DEPS library...)
# One library per source folder: the folder's .cpp files (FLAT: not those of its subfolders,
# which are libraries of their own), the include root at src/. DEPS names every library whose
# headers it includes, ours and third-party ("engine" for all of the engine). A folder with no
# .cpp file yet makes no library.
function(torusonic_library name)
  cmake_parse_arguments(ARG "FLAT" "DIR" "DEPS" ${ARGN})
  torusonic_expand_deps(ARG_DEPS ${ARG_DEPS})
  if(NOT ARG_DIR)
    set(ARG_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  torusonic_sources(sources ${ARG_DIR} "${ARG_FLAT}" "*.cpp")
  if(NOT sources)
    set_property(GLOBAL APPEND PROPERTY TORUSONIC_EMPTY_LIBRARIES ${name})
    return()
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  torusonic_warnings(${name})
  torusonic_register(${name} ${ARG_DIR} "${ARG_FLAT}" "${ARG_DEPS}")
endfunction()

# torusonic_program(NAME DEPS library...): an executable of the folder's .cpp files.
function(torusonic_program name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  torusonic_expand_deps(ARG_DEPS ${ARG_DEPS})
  torusonic_sources(sources ${CMAKE_CURRENT_SOURCE_DIR} TRUE "*.cpp")
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  torusonic_warnings(${name})
  torusonic_register(${name} ${CMAKE_CURRENT_SOURCE_DIR} TRUE "${ARG_DEPS}")
endfunction()

# The library whose folder holds the header at PATH (relative to src/), or "" when none does.
function(torusonic_owner out path)
  get_filename_component(dir "${path}" DIRECTORY)
  get_property(targets GLOBAL PROPERTY TORUSONIC_TARGETS)
  set(best "")
  set(best_length -1)
  foreach(t ${targets})
    get_target_property(tdir ${t} TORUSONIC_DIR)
    get_target_property(tflat ${t} TORUSONIC_FLAT)
    string(LENGTH "${tdir}" length)
    if(dir STREQUAL tdir OR (NOT tflat AND dir MATCHES "^${tdir}/"))
      if(length GREATER best_length)
        set(best ${t})
        set(best_length ${length})
      endif()
    endif()
  endforeach()
  set(${out} "${best}" PARENT_SCOPE)
endfunction()

# Every library of ours it uses, directly or through others.
function(torusonic_closure out name)
  set(seen "")
  set(queue ${name})
  while(queue)
    list(POP_FRONT queue t)
    get_target_property(deps ${t} TORUSONIC_DEPS)
    foreach(d ${deps})
      if(TARGET ${d} AND NOT d IN_LIST seen)
        get_target_property(dlayer ${d} TORUSONIC_LAYER)
        if(dlayer)
          list(APPEND seen ${d})
          list(APPEND queue ${d})
        endif()
      endif()
    endforeach()
  endwhile()
  set(${out} "${seen}" PARENT_SCOPE)
endfunction()

# Refuses the configuration when the graph breaks the layers: a library that links a library
# of a layer above its own, a third-party library its layer may not use, a library with no code,
# or includes a header of a library it does not declare (directly or through its DEPS); and
# source files that no library builds.
function(torusonic_check_graph)
  get_property(targets GLOBAL PROPERTY TORUSONIC_TARGETS)
  get_property(empty GLOBAL PROPERTY TORUSONIC_EMPTY_LIBRARIES)
  set(problems "")
  foreach(t ${targets})
    get_target_property(layer ${t} TORUSONIC_LAYER)
    get_target_property(deps ${t} TORUSONIC_DEPS)
    get_target_property(dir ${t} TORUSONIC_DIR)
    get_target_property(flat ${t} TORUSONIC_FLAT)
    torusonic_game_rank(rank "${dir}")
    if(layer STREQUAL "game" AND rank LESS 0)
      string(APPEND problems "  src/${dir} is game code in no place of TORUSONIC_GAME_ORDER\n")
    endif()
    foreach(d ${deps})
      if(d IN_LIST empty)
        string(APPEND problems "  ${t} links ${d}, which has no sources yet\n")
      elseif(TARGET ${d})
        get_target_property(dlayer ${d} TORUSONIC_LAYER)
        if(dlayer)
          if(NOT dlayer IN_LIST TORUSONIC_USES_${layer})
            string(APPEND problems "  ${t} (${layer}) links ${d} (${dlayer})\n")
          endif()
          get_target_property(ddir ${d} TORUSONIC_DIR)
          torusonic_game_order_problem(problem "${dir}" "${ddir}" "${t} links ${d}")
          string(APPEND problems "${problem}")
        elseif(NOT layer STREQUAL "platform" AND NOT layer STREQUAL "app"
               AND NOT d IN_LIST TORUSONIC_THIRD_PARTY_${layer})
          string(APPEND problems "  ${t} (${layer}) links the third-party library ${d}\n")
        endif()
      else()
        string(APPEND problems "  ${t} links ${d}, which is no library\n")
      endif()
    endforeach()

    torusonic_closure(uses ${t})
    torusonic_sources(files ${PROJECT_SOURCE_DIR}/src/${dir} "${flat}" "*.[ch]*")
    foreach(f ${files})
      file(STRINGS ${f} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]*/[^\"]*\"")
      foreach(line ${includes})
        string(REGEX REPLACE "^[^\"]*\"([^\"]*)\".*" "\\1" path "${line}")
        file(RELATIVE_PATH where ${PROJECT_SOURCE_DIR} ${f})
        torusonic_owner(owner ${path})
        if(EXISTS ${PROJECT_SOURCE_DIR}/src/${path})
          torusonic_game_order_problem(problem "${dir}" "${path}" "${where} includes \"${path}\"")
          string(APPEND problems "${problem}")
        endif()
        if(owner)
          if(NOT owner STREQUAL t AND NOT owner IN_LIST uses)
            string(APPEND problems "  ${where} includes \"${path}\" of ${owner}, which ${t} does not link\n")
          endif()
        elseif(EXISTS ${PROJECT_SOURCE_DIR}/src/${path})
          # A header-only folder: its layer must still be one this library may use.
          torusonic_layer(hlayer ${path})
          if(NOT hlayer IN_LIST TORUSONIC_USES_${layer})
            string(APPEND problems "  ${where} (${layer}) includes \"${path}\" (${hlayer})\n")
          endif()
        endif()
      endforeach()
    endforeach()
  endforeach()
  # Code in a folder that no CMakeLists.txt names would silently be left out of the build.
  file(GLOB_RECURSE all_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/*.cpp)
  foreach(f ${all_sources})
    file(RELATIVE_PATH path ${PROJECT_SOURCE_DIR}/src ${f})
    torusonic_owner(owner ${path})
    if(NOT owner)
      string(APPEND problems "  src/${path} belongs to no library: name its folder in a CMakeLists.txt\n")
    endif()
  endforeach()
  if(problems)
    message(FATAL_ERROR "The build graph breaks the layers (see src/CMakeLists.txt):\n${problems}")
  endif()
endfunction()

# torusonic_test_folder(NAME [FLAT] [DIR dir] [LABELS label...] [THREADS regex] DEPS library...)
# One test program per tested folder under tests/ (DIR defaults to NAME without "_tests"), one
# ctest entry per test case, all with the same environment and LABELS. Test cases whose
# "Suite.Name" matches THREADS start threads of their own and also carry the label "threads"
# (scripts/test runs those under ThreadSanitizer); the target threaded_tests builds their
# programs.
function(torusonic_test_folder name)
  cmake_parse_arguments(ARG "FLAT" "DIR;THREADS" "DEPS;LABELS" ${ARGN})
  torusonic_expand_deps(ARG_DEPS ${ARG_DEPS})
  if(NOT ARG_DIR)
    string(REGEX REPLACE "_tests$" "" ARG_DIR ${name})
  endif()
  torusonic_sources(sources ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_DIR} "${ARG_FLAT}" "*.cpp")
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} engine_test_support GTest::gtest
    GTest::gtest_main)
  torusonic_warnings(${name})
  gtest_discover_tests(${name} EXTRA_ARGS --gtest_brief=1 NO_PRETTY_VALUES DISCOVERY_TIMEOUT 120)
  # The discovered cases get their properties from a file ctest reads after the discovery's own:
  # the discovery cannot pass list values (the environment) to its cases.
  set(environment "TORUSONIC_ASSETS=${PROJECT_SOURCE_DIR}/assets"
      "SDL_AUDIODRIVER=dummy" "SDL_VIDEODRIVER=offscreen")
  set(script "set(cases \${${name}_TESTS})\n")
  string(APPEND script "if(cases)\n")
  string(APPEND script "  set_tests_properties(\${cases} PROPERTIES ENVIRONMENT [==[${environment}]==]")
  if(ARG_LABELS)
    string(APPEND script " LABELS [==[${ARG_LABELS}]==]")
  endif()
  string(APPEND script ")\n")
  if(ARG_THREADS)
    if(NOT TARGET threaded_tests)
      add_custom_target(threaded_tests)
    endif()
    add_dependencies(threaded_tests ${name})
    set(thread_labels ${ARG_LABELS} threads)
    string(APPEND script "  list(FILTER cases INCLUDE REGEX [==[${ARG_THREADS}]==])\n")
    string(APPEND script "  if(cases)\n")
    string(APPEND script "    set_tests_properties(\${cases} PROPERTIES LABELS [==[${thread_labels}]==])\n")
    string(APPEND script "  endif()\n")
  endif()
  string(APPEND script "endif()\n")
  file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/${name}_properties.cmake "${script}")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES
    ${CMAKE_CURRENT_BINARY_DIR}/${name}_properties.cmake)
endfunction()
