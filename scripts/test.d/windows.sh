# Windows x86-64 lane (sourced by test.sh): everything built with mingw-w64 and the unit tests run
# under Wine, in a private prefix made anew for each run. Benchmarks are not built here.
# Tests compare DSP results with tolerances, never bit for bit: mingw's maths functions may
# differ from glibc's by an ulp or two, so the same sound is not the same bits on both platforms.
# GPU tests run on the Windows WebGPU library through Wine's Vulkan, which forwards to the host's
# Vulkan loader and its lavapipe driver (VK_ICD_FILENAMES, set by the tests as on Linux). Wine's
# Vulkan finds a real adapter only with an X display: the lane runs its own Xvfb.
(
  build="$root/build/windows"
  wine_run="$root/cmake/toolchains/wine-run.sh"
  plimb_configure "$build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchains/mingw-w64.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DPLIMB_BENCH=OFF
  # The Wine server lasts the whole run, so each test process starts quickly; it, the X server
  # and the HTTPS test server are ended even when a step fails.
  xvfb_pid=
  https_pid=
  stop_lane() {
    "$wine_run" --stop "$build"
    if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; fi
    if [ -n "$https_pid" ]; then kill "$https_pid" 2>/dev/null || true; fi
  }
  trap stop_lane EXIT
  # Xvfb picks a free display number itself and writes it to the descriptor once it accepts
  # clients: other runs on the same machine may hold any number.
  mkdir -p "$build"
  rm -f "$build/xvfb-display"
  Xvfb -displayfd 3 -nolisten tcp -screen 0 1024x768x24 3>"$build/xvfb-display" 2>"$build/xvfb.log" &
  xvfb_pid=$!
  for _ in $(seq 100); do
    [ -s "$build/xvfb-display" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.1
  done
  if [ ! -s "$build/xvfb-display" ]; then
    echo "windows: Xvfb did not start:" >&2
    cat "$build/xvfb.log" >&2
    exit 1
  fi
  export PLIMB_WINE_DISPLAY=":$(tr -d '[:space:]' <"$build/xvfb-display")"
  "$wine_run" --start "$build"
  cmake --build "$build"
  # The HTTPS GET tests talk to the native loopback HTTPS server (built in the release folder),
  # which makes its certificates here and ends by itself after half an hour at the latest; the
  # tests trust its authority only inside this lane's private Wine prefix.
  cmake --build "$root/build/test" --target plimb_https_server
  plimb_lane_tests
  https="$build/https"
  rm -rf "$https"
  mkdir -p "$https"
  "$root/build/test/tests/ask/plimb-https-server" "$https" 1800 &
  https_pid=$!
  for _ in $(seq 300); do [ -e "$https/ports.txt" ] && break; sleep 0.1; done
  read -r https_port https_stranger_port <"$https/ports.txt"
  export PLIMB_TEST_HTTPS_PORT=$https_port PLIMB_TEST_HTTPS_STRANGER_PORT=$https_stranger_port
  export PLIMB_TEST_HTTPS_CA="$https/test-ca.pem"
  plimb_ctest "$build"
)
