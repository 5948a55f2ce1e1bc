# Sourced by the build and test scripts (with $root set): configures a build folder with Ninja
# (and ccache) and runs a build folder's tests.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
# Paths inside the checkout are hashed relative to it, so every clone shares the compiler cache.
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$root}
export CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-true}
# PLIMB_JOBS limits the build's and the tests' parallelism (default: one job per core, which keeps
# a 2-core machine busy without crowding it).
export CMAKE_BUILD_PARALLEL_LEVEL=${PLIMB_JOBS:-$(nproc)}

plimb_configure() {
  local dir=$1; shift
  local launcher=()
  if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  fi
  cmake -S "$root" -B "$dir" -G Ninja "${launcher[@]}" "$@" >/dev/null
}

# Marks the end of the running test lane's build: scripts/test.sh counts the rest as its test time.
plimb_lane_tests() {
  if [ -n "${PLIMB_LANE_MARK:-}" ]; then date +%s >"$PLIMB_LANE_MARK"; fi
}

# plimb_ctest <build folder> [ctest options...]
plimb_ctest() {
  ctest --test-dir "$1" --output-on-failure --timeout 600 -j "${PLIMB_JOBS:-$(nproc)}" "${@:2}"
}
