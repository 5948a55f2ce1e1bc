#!/usr/bin/env bash
# Test command: builds everything and runs every test, in a release build and in an
# address + undefined-behaviour sanitizer build, then each extra lane in scripts/test.d/*.sh.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bash "$root/scripts/setup.sh"
source "$root/scripts/configure.sh"

started=0  # bash counts SECONDS from the script's start
lane_done() { echo "-- $1 took $((SECONDS - started)) s"; started=$SECONDS; }
lane_done setup

echo "== release build (tests and benchmarks)"
plimb_configure "$root/build/test" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPLIMB_BENCH=ON
cmake --build "$root/build/test"
plimb_ctest "$root/build/test"
lane_done release

echo "== address and undefined-behaviour sanitizers"
plimb_configure "$root/build/asan" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" \
  "-DPLIMB_SANITIZE=address;undefined"
cmake --build "$root/build/asan"
plimb_ctest "$root/build/asan"
lane_done sanitizers

for lane in "$root"/scripts/test.d/*.sh; do
  [ -e "$lane" ] || continue
  echo "== $(basename "$lane" .sh)"
  source "$lane"
  lane_done "$(basename "$lane" .sh)"
done
echo "test: all lanes passed"
