# Helpers that keep each folder's CMakeLists.txt to a line or two.

# Platform files: *_win32.cpp build only for Windows, *_posix.cpp only for the other systems.
macro(plimb_platform_sources var)
  if(WIN32)
    list(FILTER ${var} EXCLUDE REGEX "_posix\\.cpp$")
  else()
    list(FILTER ${var} EXCLUDE REGEX "_win32\\.cpp$")
  endif()
endmacro()

# plimb_sources(<var> [<subfolders...>]): the *.cpp files of the calling folder and of the named
# subfolders (not deeper), platform files filtered as above.
function(plimb_sources var)
  set(patterns ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(dir ${ARGN})
    list(APPEND patterns ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
  endforeach()
  file(GLOB found CONFIGURE_DEPENDS ${patterns})
  plimb_platform_sources(found)
  set(${var} ${found} PARENT_SCOPE)
endfunction()

# plimb_library(<target> [DEPS <targets...>] [SUBDIRS <folders...>] [EXCLUDE <files...>])
# A static library from the *.cpp files of the calling folder and of its SUBDIRS (see
# plimb_sources), less the EXCLUDE files (paths relative to the calling folder).
function(plimb_library target)
  cmake_parse_arguments(ARG "" "" "DEPS;SUBDIRS;EXCLUDE" ${ARGN})
  plimb_sources(sources ${ARG_SUBDIRS})
  foreach(file ${ARG_EXCLUDE})
    list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${file})
  endforeach()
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

# plimb_test(<target> [DEPS <targets...>] [SUBDIRS <folders...>] [LABELS <labels...>]
#            [ENVIRONMENT <NAME=value...>] [ALONE <suites...>] [SHARDS <count>] [LOCK <resource>])
# One GoogleTest executable from the *.cpp files of the calling folder and of its SUBDIRS (see
# plimb_sources), registered with CTest. The ALONE suites use what every process of the desktop
# shares (the clipboard, modal dialogs): they run while no other test runs, under an emulator as
# one test of their own (<target>.alone) that the shards leave out. SHARDS replaces
# PLIMB_TEST_SHARDS for an executable whose tests run long, so that its shards do not hold the
# end of the run. LOCK names a resource (CTest's RESOURCE_LOCK) that its tests never use at the
# same time as other tests locking it.
function(plimb_test target)
  cmake_parse_arguments(ARG "" "SHARDS;LOCK" "DEPS;SUBDIRS;LABELS;ENVIRONMENT;ALONE" ${ARGN})
  set(lock "")
  if(ARG_LOCK)
    set(lock RESOURCE_LOCK ${ARG_LOCK})
  endif()
  if(NOT ARG_SHARDS)
    set(ARG_SHARDS ${PLIMB_TEST_SHARDS})
  endif()
  plimb_sources(sources ${ARG_SUBDIRS})
  if(NOT sources)
    return()
  endif()
  add_executable(${target} ${sources})
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
  list(JOIN ARG_ALONE ".*:" alone_filter)
  # GPU tests run longest (each makes a device and compiles its pipelines on the CPU driver). A
  # fresh build folder has no measured test times yet; with a higher cost CTest starts these
  # first, and the short tests fill the cores at the end instead of waiting for them.
  set(cost 0)
  if(gpu IN_LIST ARG_LABELS)
    set(cost 10)
  endif()
  # Tests holding a lock run one after another: started first, they run beside the others instead
  # of in a row at the end.
  if(ARG_LOCK)
    set(cost 50)
  endif()
  if(CMAKE_CROSSCOMPILING_EMULATOR AND PLIMB_TEST_SHARDS GREATER 0 AND ARG_SHARDS GREATER 0)
    set(skip_alone "")
    if(ARG_ALONE)
      set(skip_alone "GTEST_FILTER=-${alone_filter}.*;")
      # The time limit ends a dialog that nothing answers, rather than the whole run's limit.
      add_test(NAME ${target}.alone COMMAND ${target} WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
      set_tests_properties(${target}.alone PROPERTIES LABELS "${ARG_LABELS}" RUN_SERIAL TRUE TIMEOUT 180
        ENVIRONMENT "GTEST_FILTER=${alone_filter}.*;${ARG_ENVIRONMENT}" ${lock})
    endif()
    math(EXPR last "${ARG_SHARDS} - 1")
    foreach(index RANGE ${last})
      set(name "${target}.shard${index}")
      add_test(NAME ${name} COMMAND ${target} WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
      set_tests_properties(${name} PROPERTIES LABELS "${ARG_LABELS}" COST ${cost} ${lock}
        ENVIRONMENT "GTEST_TOTAL_SHARDS=${ARG_SHARDS};GTEST_SHARD_INDEX=${index};${skip_alone}${ARG_ENVIRONMENT}")
    endforeach()
    return()
  endif()
  # An empty LABELS value would swallow the next property's name.
  set(properties COST ${cost} ${lock})
  if(ARG_LABELS)
    list(APPEND properties LABELS "${ARG_LABELS}")
  endif()
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 PROPERTIES ${properties})
  if(ARG_ENVIRONMENT OR ARG_ALONE)
    # Discovery would cut a list-valued property to its first item: the environment is set on
    # the discovered tests by a file CTest includes after the discovery's own, which also marks
    # the ALONE suites' tests to run alone.
    set(env_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_environment.cmake")
    set(text "")
    if(ARG_ENVIRONMENT)
      string(APPEND text "if(${target}_TESTS)\n  set_tests_properties(\${${target}_TESTS} PROPERTIES ENVIRONMENT [==[${ARG_ENVIRONMENT}]==])\nendif()\n")
    endif()
    foreach(suite ${ARG_ALONE})
      string(APPEND text "foreach(test \${${target}_TESTS})\n  if(test MATCHES [==[^${suite}\\.]==])\n    set_tests_properties(\${test} PROPERTIES RUN_SERIAL TRUE)\n  endif()\nendforeach()\n")
    endforeach()
    file(WRITE "${env_file}" "${text}")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${env_file}")
  endif()
endfunction()

# plimb_paths(<target> <NAME> <value> [<NAME> <value>...]): paths a program of ours needs (a built
# program, a folder of reference files), each as a macro NAME for a string. A small generated
# source of the program's own holds the strings, and a generated header, included first in each
# of its files by a name relative to the build folder, declares them: the program's own sources
# hold no path of the clone, so a clone in another folder finds their objects in the compiler
# cache. Values may hold generator expressions.
function(plimb_paths target)
  set(definitions "// Generated: the paths ${target} needs.\n")
  set(declarations "// Generated: the paths ${target} needs, defined in ${target}_paths.cpp.\n#pragma once\n")
  set(args ${ARGN})
  while(args)
    list(POP_FRONT args name value)
    string(APPEND definitions "extern \"C\" const char plimb_path_${name}[] = \"${value}\";\n")
    string(APPEND declarations "extern \"C\" const char plimb_path_${name}[];\n")
    target_compile_definitions(${target} PRIVATE "${name}=plimb_path_${name}")
  endwhile()
  set(header "${CMAKE_CURRENT_BINARY_DIR}/${target}_paths.h")
  set(source "${CMAKE_CURRENT_BINARY_DIR}/${target}_paths.cpp")
  file(GENERATE OUTPUT "${source}" CONTENT "${definitions}")
  file(CONFIGURE OUTPUT "${header}" CONTENT "${declarations}" @ONLY)
  target_sources(${target} PRIVATE "${source}")
  cmake_path(RELATIVE_PATH header BASE_DIRECTORY "${CMAKE_BINARY_DIR}" OUTPUT_VARIABLE relative)
  target_compile_options(${target} PRIVATE -include "${relative}")
endfunction()
