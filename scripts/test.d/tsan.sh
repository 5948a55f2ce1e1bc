# ThreadSanitizer lane: builds only the test executables named *_threads_tests and runs the
# tests labelled "threads" (sourced by scripts/test.sh, which sets $root).
export TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1:suppressions=$root/scripts/test.d/tsan-suppressions.txt}
plimb_configure "$root/build/tsan" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" \
  -DPLIMB_SANITIZE=thread -DPLIMB_BENCH=OFF
tsan_targets=$(ninja -C "$root/build/tsan" -t targets all | sed -n 's/^\([A-Za-z0-9_]*_threads_tests\): .*/\1/p' | sort -u)
if [ -n "$tsan_targets" ]; then
  # shellcheck disable=SC2086
  cmake --build "$root/build/tsan" --target $tsan_targets
  plimb_lane_tests
  plimb_ctest "$root/build/tsan" -L threads
else
  echo "tsan: no threads tests"
fi
