#!/usr/bin/env bash
# Test command: builds everything and runs every test, in a release build and in an
# address + undefined-behaviour sanitizer build, then each extra lane in scripts/test.d/*.sh.
# Ends with a table of each lane's build and test time (also when a lane fails).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bash "$root/scripts/setup.sh"
source "$root/scripts/configure.sh"

# Lane clocks: lane_start names the running lane; plimb_lane_tests (configure.sh), called by the lane
# once its build is done, starts its test time; lane_done adds the lane's row to the table.
times_dir="$root/build/lane-times"
rm -rf "$times_dir"
mkdir -p "$times_dir"
lanes=()
lane=setup
lane_started=0  # bash counts SECONDS from the script's start
lane_epoch=$(date +%s)
lane_start() {
  lane=$1
  lane_started=$SECONDS
  lane_epoch=$(date +%s)
  export PLIMB_LANE_MARK="$times_dir/$lane"
  rm -f "$PLIMB_LANE_MARK"
}
# The counters of the CPUs this run may use, summed, once a second: for the cores each step kept
# busy (whatever ran on them, this run or not).
cpu_log="$times_dir/cpu"
cpu_names=$(awk '/^Cpus_allowed_list:/ {
    n = split($2, parts, ",")
    for (i = 1; i <= n; i++) {
      if (split(parts[i], range, "-") == 1) range[2] = range[1]
      for (c = range[1]; c <= range[2]; c++) printf "cpu%d ", c
    } }' /proc/self/status)
while :; do
  echo "$(date +%s) $(awk -v names="$cpu_names" 'BEGIN { split(names, list, " "); for (i in list) want[list[i]] = 1 }
    $1 in want { for (f = 2; f <= 11; f++) sum[f] += $f }
    END { printf "cpu"; for (f = 2; f <= 11; f++) printf " %d", sum[f]; print "" }' /proc/stat)"
  sleep 1
done >"$cpu_log" &
cpu_sampler=$!
# Cores busy on average from one time (date +%s) to another, with one decimal; "-" when too short.
busy_cores() {
  awk -v from="$1" -v to="$2" -v cores="$(nproc)" '
    { busy = $3 + $4 + $5 + $8 + $9 + $10; all = busy + $6 + $7 }
    $1 >= from && !started { started = 1; busy0 = busy; all0 = all }
    $1 <= to { busy1 = busy; all1 = all }
    END { if (started && all1 > all0) printf "%.1f", (busy1 - busy0) / (all1 - all0) * cores; else printf "-" }' "$cpu_log"
}
lane_done() {
  local now tests_from
  now=$(date +%s)
  tests_from=$now
  if [ -s "$times_dir/$lane" ]; then tests_from=$(cat "$times_dir/$lane"); fi
  local total=$((SECONDS - lane_started))
  local tests=$((now - tests_from))
  if [ "$tests" -gt "$total" ]; then tests=$total; fi
  lanes+=("$lane $((total - tests)) $tests $(busy_cores "$lane_epoch" "$tests_from") $(busy_cores "$tests_from" "$now") $1")
  lane=
}
minutes() { printf '%d:%02d' $(($1 / 60)) $(($1 % 60)); }
print_table() {
  [ -n "$lane" ] && lane_done failed
  kill "$cpu_sampler" 2>/dev/null || true
  echo "== lane times on $(nproc) cores (build and tests, minutes:seconds, and the cores busy on average; load now:$(cut -d' ' -f1-3 /proc/loadavg))"
  printf '%-12s %8s %8s %8s %12s %12s\n' lane build tests total "busy build" "busy tests"
  local row name build tests busy_build busy_tests state sum=0
  for row in "${lanes[@]}"; do
    read -r name build tests busy_build busy_tests state <<<"$row"
    sum=$((sum + build + tests))
    printf '%-12s %8s %8s %8s %12s %12s %s\n' "$name" "$(minutes "$build")" "$(minutes "$tests")" \
      "$(minutes $((build + tests)))" "$busy_build" "$busy_tests" "$state"
  done
  printf '%-12s %8s %8s %8s\n' all "" "" "$(minutes "$sum")"
}
trap print_table EXIT
lane_done passed

lane_start release
echo "== release build (tests and benchmarks)"
# The lanes keep line tables only (-g1): enough for sanitizer reports and crash stack traces, and
# the compiler writes about a quarter less than with full debug information.
plimb_configure "$root/build/test" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" \
  -DPLIMB_BENCH=ON
cmake --build "$root/build/test"
plimb_lane_tests
plimb_ctest "$root/build/test"
lane_done passed

lane_start sanitizers
echo "== address and undefined-behaviour sanitizers"
plimb_configure "$root/build/asan" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" \
  "-DPLIMB_SANITIZE=address;undefined"
cmake --build "$root/build/asan"
plimb_lane_tests
plimb_ctest "$root/build/asan"
lane_done passed

for script in "$root"/scripts/test.d/*.sh; do
  [ -e "$script" ] || continue
  lane_start "$(basename "$script" .sh)"
  echo "== $lane"
  source "$script"
  lane_done passed
done
echo "test: all lanes passed"
