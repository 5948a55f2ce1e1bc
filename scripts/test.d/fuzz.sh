# Fuzz lane (sourced by scripts/test.sh): a clang build of the plimb_fuzz() targets with
# libFuzzer and address + undefined-behaviour sanitizers, then every target fuzzed for
# PLIMB_FUZZ_SECONDS (60 s), all at once. A finding fails the lane; its input is kept in
# build/fuzz/fuzz-work/<target>/artifacts/. Inputs found on the way stay in build/, never in the
# seed folders of the repository.
plimb_configure "$root/build/fuzz" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" \
  -DPLIMB_FUZZ=ON -DPLIMB_BENCH=OFF
cmake --build "$root/build/fuzz" --target plimb_fuzz_targets
plimb_lane_tests
plimb_ctest "$root/build/fuzz" -L '^fuzz$'
