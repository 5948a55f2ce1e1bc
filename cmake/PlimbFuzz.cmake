# Fuzz targets (libFuzzer). With PLIMB_FUZZ=ON (a clang build, see scripts/test.d/fuzz.sh) every
# library is built with coverage instrumentation and address + undefined-behaviour sanitizers,
# each plimb_fuzz() target links libFuzzer's main and becomes a CTest test labelled "fuzz" that
# fuzzes for PLIMB_FUZZ_SECONDS. Without it (the gcc builds) the same sources are linked with a
# small replay main and the seed corpus runs once as an ordinary test labelled "fuzz_replay",
# so the fuzz sources keep compiling and every seed stays a regression test.

option(PLIMB_FUZZ "Build the libFuzzer targets (clang only)" OFF)
set(PLIMB_FUZZ_SECONDS 60 CACHE STRING "How long each fuzz target runs in the fuzz tests")

set(PLIMB_FUZZ_RUNNER ${CMAKE_CURRENT_LIST_DIR}/PlimbFuzzRun.cmake)
set(PLIMB_FUZZ_REPLAY_MAIN ${CMAKE_CURRENT_LIST_DIR}/FuzzReplayMain.cpp)

if(PLIMB_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "PLIMB_FUZZ needs clang (libFuzzer): configure with CC=clang CXX=clang++")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
  add_compile_definitions(PLIMB_SANITIZED=1)
  # `cmake --build <dir> --target plimb_fuzz_targets` builds the fuzz targets and nothing else.
  add_custom_target(plimb_fuzz_targets)
endif()

# plimb_fuzz(<target> SOURCES <files...> [DEPS <targets...>] [CORPUS <dir>] [FLAGS <flags...>])
# One fuzz target: SOURCES define LLVMFuzzerTestOneInput; CORPUS is the folder of seed inputs
# kept in the repository (relative to the calling folder), read but never written; FLAGS are
# extra libFuzzer options for the fuzz test (-malloc_limit_mb=64), ignored by the replay. Call it
# from a tests/<folder>/CMakeLists.txt; tests/ is on the include path.
function(plimb_fuzz target)
  cmake_parse_arguments(ARG "" "CORPUS" "SOURCES;DEPS;FLAGS" ${ARGN})
  if(NOT ARG_SOURCES)
    message(FATAL_ERROR "plimb_fuzz(${target}): SOURCES is required")
  endif()
  set(corpus "")
  if(ARG_CORPUS)
    get_filename_component(corpus ${ARG_CORPUS} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  endif()

  if(PLIMB_FUZZ)
    add_executable(${target} ${ARG_SOURCES})
    target_link_options(${target} PRIVATE -fsanitize=fuzzer)
    set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
    add_dependencies(plimb_fuzz_targets ${target})
    list(JOIN ARG_FLAGS " " flags)
    add_test(NAME fuzz.${target}
             COMMAND ${CMAKE_COMMAND} -DFUZZER=$<TARGET_FILE:${target}> "-DCORPUS=${corpus}"
                     -DWORK=${CMAKE_BINARY_DIR}/fuzz-work/${target}
                     -DSECONDS=${PLIMB_FUZZ_SECONDS} "-DFLAGS=${flags}" -P ${PLIMB_FUZZ_RUNNER})
    math(EXPR timeout "${PLIMB_FUZZ_SECONDS} + 300")
    set_tests_properties(fuzz.${target} PROPERTIES LABELS fuzz TIMEOUT ${timeout})
  else()
    add_executable(${target} ${ARG_SOURCES} ${PLIMB_FUZZ_REPLAY_MAIN})
    if(corpus)
      add_test(NAME fuzz_replay.${target} COMMAND ${target} ${corpus})
      set_tests_properties(fuzz_replay.${target} PROPERTIES LABELS fuzz_replay)
    endif()
  endif()
  target_link_libraries(${target} PRIVATE ${ARG_DEPS})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
endfunction()
