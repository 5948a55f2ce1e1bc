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
  https_pid=
  trap '"$wine_run" --stop "$build"; [ -z "$https_pid" ] || kill "$https_pid" 2>/dev/null || true' EXIT
  "$wine_run" --start "$build"
  cmake --build "$build"
  # The HTTPS GET tests talk to the native loopback HTTPS server (built in the release folder),
  # which makes its certificates here and ends by itself after half an hour at the latest; the
  # tests trust its authority only inside this lane's private Wine prefix.
  cmake --build "$root/build/test" --target plimb_https_server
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
