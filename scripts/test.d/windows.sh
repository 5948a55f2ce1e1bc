# Windows x86-64 lane (sourced by test.sh): everything built with mingw-w64 and the unit tests run
# under Wine, in a private prefix made anew for each run. Benchmarks are not built here.
# Tests compare DSP results with tolerances, never bit for bit: mingw's maths functions may
# differ from glibc's by an ulp or two, so the same sound is not the same bits on both platforms.
(
  build="$root/build/windows"
  wine_run="$root/cmake/toolchains/wine-run.sh"
  plimb_configure "$build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchains/mingw-w64.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DPLIMB_BENCH=OFF
  # One Wine server lasts the whole run, so each test process starts quickly; it is ended even
  # when a step fails.
  trap '"$wine_run" --stop "$build"' EXIT
  "$wine_run" --start "$build"
  cmake --build "$build"
  plimb_ctest "$build"
)
