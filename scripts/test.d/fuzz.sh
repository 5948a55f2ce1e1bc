# Fuzz lane (sourced by scripts/test.sh): a clang build of the plimb_fuzz() targets with
# libFuzzer and address + undefined-behaviour sanitizers, then every target fuzzed for
# PLIMB_FUZZ_SECONDS (60 s) of wall time, as many at once as the cores allow. A finding fails the
# lane; its input is kept in build/fuzz/fuzz-work/<target>/artifacts/. Inputs found on the way stay
# in build/, never in the seed folders of the repository.
plimb_configure "$root/build/fuzz" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" \
  -DPLIMB_FUZZ=ON -DPLIMB_BENCH=OFF
cmake --build "$root/build/fuzz" --target plimb_fuzz_targets
plimb_lane_tests
# Each target is one fuzzing process. Up to a quarter more targets than cores run all at once
# (each still gets four fifths of a core or more) rather than in a second round that leaves all but
# a few cores idle for the whole time.
fuzz_targets=$(ctest --test-dir "$root/build/fuzz" -N -L '^fuzz$' | sed -n 's/^Total Tests: //p')
fuzz_jobs=${PLIMB_JOBS:-$(nproc)}
if [ "${fuzz_targets:-0}" -le $((fuzz_jobs + fuzz_jobs / 4)) ]; then fuzz_jobs=$fuzz_targets; fi
plimb_ctest "$root/build/fuzz" -L '^fuzz$' -j "$fuzz_jobs"
