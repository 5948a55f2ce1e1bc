# GoogleTest for a cross build: Debian's libgtest-dev is built for Linux only, so the sources
# of the googletest package are built with the target's compiler. Provides the same targets as
# find_package(GTest): GTest::gtest, GTest::gtest_main, GTest::gmock, GTest::gmock_main.
set(PLIMB_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources for cross builds")
if(NOT EXISTS ${PLIMB_GTEST_SOURCE}/CMakeLists.txt)
  message(FATAL_ERROR "GoogleTest sources not found in ${PLIMB_GTEST_SOURCE} (Debian package googletest)")
endif()
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
add_subdirectory(${PLIMB_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
