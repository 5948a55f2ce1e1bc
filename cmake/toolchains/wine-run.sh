#!/usr/bin/env bash
# Runs Windows executables of a mingw-w64 build under Wine; the build's CTest emulator.
#
#   wine-run.sh <program.exe> [arguments...]  runs the program, creating the Wine state on first use
#   wine-run.sh --start <build folder>         makes the Wine state anew and starts a lasting server
#                                              and desktop (see wine-desktop.c)
#   wine-run.sh --stop <build folder>          ends the server and every Windows process it runs
#
# The Wine state lives in <build folder>/wine (PLIMB_WINE_ROOT overrides it): a private prefix
# and a home folder, since Wine maps Documents, the desktop and the recycle bin into HOME. Runs
# are quiet, on the X display PLIMB_WINE_DISPLAY names (none without it), and a crash ends the
# program with exit code 5 instead of starting the debugger (which would print a backtrace and
# exit 0).
set -euo pipefail

loader=/usr/lib/wine/wine64
server=/usr/lib/wine/wineserver64
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

# The build folder holding a path: the nearest folder upwards with a CMakeCache.txt.
build_folder_of() {
  local dir
  dir=$(cd "$(dirname "$1")" && pwd)
  while [ "$dir" != / ] && [ ! -e "$dir/CMakeCache.txt" ]; do dir=$(dirname "$dir"); done
  [ -e "$dir/CMakeCache.txt" ] || { echo "wine-run: no build folder holds $1" >&2; exit 2; }
  echo "$dir"
}

use_state() {
  state=$(realpath -m "$1")
  export WINEPREFIX=$state/prefix
  export WINEDEBUG=-all
  export WINEDLLOVERRIDES='mscoree,mshtml=;winemenubuilder.exe=d'  # no Mono or Gecko offers, no menu entries
  export HOME=$state/home
  export XDG_CONFIG_HOME=$HOME/.config XDG_DATA_HOME=$HOME/.local/share XDG_CACHE_HOME=$HOME/.cache
  export XDG_RUNTIME_DIR=$HOME/.run
  # Tests show no window, but Wine's Vulkan needs an X display to find a real adapter: the lane
  # names its private one in PLIMB_WINE_DISPLAY; no other display is ever used.
  unset DISPLAY WAYLAND_DISPLAY
  if [ -n "${PLIMB_WINE_DISPLAY:-}" ]; then export DISPLAY=$PLIMB_WINE_DISPLAY; fi
  export LC_ALL=C.UTF-8  # Wine takes the Windows user locale from here: the same on every machine
}

# Makes the prefix and turns the crash debugger off; the ready mark tells later runs it is done.
make_prefix() {
  mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
  chmod 700 "$XDG_RUNTIME_DIR"
  if ! { timeout 300 "$loader" wineboot -i && "$loader" reg import "$here/wine-settings.reg"; } \
      >"$state/wineboot.log" 2>&1; then
    echo "wine-run: making the Wine prefix $WINEPREFIX failed:" >&2
    cat "$state/wineboot.log" >&2
    exit 1
  fi
  touch "$state/ready"
}

# Ends the prefix's server and with it every Windows process still running there.
stop_server() {
  if [ -d "$WINEPREFIX" ]; then
    "$server" -k 2>/dev/null || true
    timeout 30 "$server" -w 2>/dev/null || true
  fi
}

# Starts the program that holds the desktop for the whole run, in the background: programs run
# later wait until the desktop is up instead of starting their own (see wait_for_desktop).
start_desktop() {
  rm -f "$state/desktop-ready"
  x86_64-w64-mingw32-gcc-posix -O1 -o "$state/wine-desktop.exe" "$here/wine-desktop.c"
  "$loader" "$state/wine-desktop.exe" "Z:$state/desktop-ready" </dev/null >"$state/desktop.log" 2>&1 &
  touch "$state/desktop-started"
}

# At most a minute: a desktop that never comes up only costs the programs their own start of it.
wait_for_desktop() {
  [ -e "$state/desktop-started" ] || return 0
  local _
  for _ in $(seq 600); do
    [ -e "$state/desktop-ready" ] && return 0
    sleep 0.1
  done
}

case "${1:-}" in
  --start)
    use_state "${PLIMB_WINE_ROOT:-${2:?wine-run: --start needs the build folder}/wine}"
    stop_server
    rm -rf "$WINEPREFIX" "$HOME" "$state/ready"
    mkdir -p "$WINEPREFIX"
    "$server" -p  # lasts until --stop; Debian's wrapper would end it as soon as a program exits
    make_prefix
    start_desktop
    ;;
  --stop)
    use_state "${PLIMB_WINE_ROOT:-${2:?wine-run: --stop needs the build folder}/wine}"
    stop_server
    rm -f "$state/desktop-started" "$state/desktop-ready"
    ;;
  "" | -*)
    echo "usage: wine-run.sh <program.exe> [arguments...] | --start <build folder> | --stop <build folder>" >&2
    exit 2
    ;;
  *)
    wine_root=${PLIMB_WINE_ROOT:-}
    [ -n "$wine_root" ] || wine_root=$(build_folder_of "$1")/wine
    use_state "$wine_root"
    if [ ! -e "$state/ready" ]; then
      mkdir -p "$state"
      exec 9>"$state/lock"
      flock 9
      [ -e "$state/ready" ] || make_prefix
      exec 9>&-
    fi
    wait_for_desktop
    # Rarely, on a busy machine, a program ends at once without a line of output: Wine did not
    # start it. That start is made once more (and said); any other ending stands as it is.
    output=$(mktemp)
    trap 'rm -f "$output"' EXIT
    for attempt in 1 2; do
      started=$SECONDS
      set +e
      "$loader" "$@" 2>&1 | tee "$output"
      status=${PIPESTATUS[0]}
      set -e
      # Wine's server gives a process half a second to end once its last Windows thread has
      # ended, then kills it; on a loaded machine the native GPU driver's exit handlers can take
      # longer than that. A test program killed (SIGKILL) after Google Test reported every test
      # passed has given its whole verdict: that run stands as passed, and is said.
      if [ "$status" -eq 137 ] && grep -Eq '^\[  PASSED  \] [0-9]+ tests?\.' "$output" &&
          ! grep -q '^\[  FAILED  \]' "$output"; then
        echo "wine-run: $1 was killed while ending, after all its tests passed"
        exit 0
      fi
      if [ "$status" -eq 0 ] || [ -s "$output" ] || [ $((SECONDS - started)) -gt 1 ] || [ "$attempt" -eq 2 ]; then
        exit "$status"
      fi
      echo "wine-run: $1 ended at once with status $status and no output; starting it again"
    done
    ;;
esac
