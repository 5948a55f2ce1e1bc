#!/usr/bin/env bash
# Instructions the engine spends per second of stereo audio, counted by callgrind: a figure that
# does not move with the machine's load, unlike the benchmarks' times. Run by hand after
# scripts/test.sh has built the benchmarks (build/test):
#   bash bench/callgrind.sh [benchmark filter]     (default: every BM_Render case)
# Only formant::Engine::render is counted (set-up and the benchmark's own loop are not); frames
# come from the render calls' frame counts (1024 each in these benchmarks).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bench="$root/build/test/bench/engine/plimb_engine_bench"
[ -x "$bench" ] || { echo "callgrind: build the benchmarks first (bash scripts/test.sh)"; exit 1; }
command -v valgrind >/dev/null || { echo "callgrind: valgrind is not installed"; exit 1; }
filter=${1:-BM_Render}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

for name in $("$bench" --benchmark_list_tests --benchmark_filter="$filter"); do
  rate=$(sed -n 's/.*rate:\([0-9]*\).*/\1/p' <<<"$name")
  valgrind --tool=callgrind --callgrind-out-file="$out/cg.out" --collect-atstart=no \
    --toggle-collect='formant::Engine::render(*' "$bench" --benchmark_filter="^${name}\$" \
    --benchmark_min_time=0.01 >/dev/null 2>&1
  # Instructions inside render (the "summary" line) and the number of render calls.
  python3 - "$out/cg.out" "$name" "${rate:-48000}" <<'PY'
import re, sys
path, name, rate = sys.argv[1], sys.argv[2], float(sys.argv[3])
text = open(path).read()
total = int(re.search(r"^summary: (\d+)", text, re.M).group(1))
ids = {m.group(1) for m in re.finditer(r"^fn=\((\d+)\) formant::Engine::render\(", text, re.M)}
ids |= {m.group(1) for m in re.finditer(r"^c?fn=\((\d+)\) formant::Engine::render\(", text, re.M)}
calls = 0
lines = text.splitlines()
for i, line in enumerate(lines):
    m = re.match(r"^cfn=\((\d+)\)", line)
    if m and m.group(1) in ids and i + 1 < len(lines) and lines[i + 1].startswith("calls="):
        calls += int(lines[i + 1].split("=")[1].split()[0])
seconds = calls * 1024 / rate
print(f"{name}: {total / seconds / 1e6:.1f} M instructions per second of audio ({calls} blocks)")
PY
done
