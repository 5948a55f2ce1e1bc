# Helpers that keep each folder's CMakeLists.txt to a line or two.

# Platform files: *_win32.cpp build only for Windows, *_posix.cpp only for the other systems.
macro(plimb_platform_sources var)
  if(WIN32)
    list(FILTER ${var} EXCLUDE REGEX "_posix\\.cpp$")
  else()
    list(FILTER ${var} EXCLUDE REGEX "_win32\\.cpp$")
  endif()
endmacro()

# plimb_library(<target> [DEPS <targets...>] [SYSTEM_DEPS <libs...>])
# A static library from the *.cpp files of the calling folder (not its subfolders), platform
# files filtered as above.
function(plimb_library target)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  plimb_platform_sources(sources)
  if(sources)
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} PUBLIC ${ARG_DEPS})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# Under an emulator (Wine) each process start costs about half a CPU second (measured), so there a
# test executable runs as a few GoogleTest shards instead of one process per test; 0 discovers
# and runs each test on its own there too.
set(PLIMB_TEST_SHARDS 4 CACHE STRING "GoogleTest shards per test executable run under an emulator")

# plimb_test(<target> [DEPS <targets...>] [LABELS <labels...>])
# One GoogleTest executable from the *.cpp files of the calling folder (platform files filtered as
# above), registered with CTest.
function(plimb_test target)
  cmake_parse_arguments(ARG "" "" "DEPS;LABELS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  plimb_platform_sources(sources)
  if(NOT sources)
    return()
  endif()
  add_executable(${target} ${sources})
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
  if(CMAKE_CROSSCOMPILING_EMULATOR AND PLIMB_TEST_SHARDS GREATER 0)
    math(EXPR last "${PLIMB_TEST_SHARDS} - 1")
    foreach(index RANGE ${last})
      set(name "${target}.shard${index}")
      add_test(NAME ${name} COMMAND ${target} WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
      set_tests_properties(${name} PROPERTIES LABELS "${ARG_LABELS}"
        ENVIRONMENT "GTEST_TOTAL_SHARDS=${PLIMB_TEST_SHARDS};GTEST_SHARD_INDEX=${index}")
    endforeach()
  else()
    gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 PROPERTIES LABELS "${ARG_LABELS}")
  endif()
endfunction()
