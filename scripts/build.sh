#!/usr/bin/env bash
# Main command: builds the plug-in in release mode, installs it where CLAP hosts look for the
# current user (~/.clap), and renders a short demo through it with a factory preset.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bash "$root/scripts/setup.sh"
source "$root/scripts/configure.sh"

build="$root/build/release"
plimb_configure "$build" -DCMAKE_BUILD_TYPE=Release -DPLIMB_TESTS=OFF
cmake --build "$build" --target plimb_clap plimb-render plimb-signal
module="$build/deliverables/plimb.clap"

# Install the deliverable folder's files for this user: the module (it carries its own C++
# runtime) and beside it the WebGPU library it loads for its GPU features, with its notices, and
# the licences of the fonts built into it.
clap_dir="$HOME/.clap"
deliverable="$build/deliverables"
mkdir -p "$clap_dir"
install -m 0755 "$module" "$clap_dir/plimb.clap"
install -m 0755 "$deliverable/libwebgpu_wrapper.so" "$clap_dir/"
install -m 0644 "$deliverable/webgpu_wrapper-LICENSE.txt" "$deliverable/webgpu_wrapper-NOTICES.txt" \
  "$deliverable"/*-LICENSE_FONT.txt "$clap_dir/"

# The demo: four seconds of drum-like pulses and a chord, through the installed plug-in with the
# factory preset "Talk" at 120 bpm, with a second of tail.
demo="$root/build/demo"
mkdir -p "$demo"
"$build/tools/plimb-signal" "$demo/input.wav" 4
"$build/tools/plimb-render" "$clap_dir/plimb.clap" "$demo/input.wav" "$demo/plimb-demo-talk.wav" \
  --preset talk --tempo 120 --tail 1

echo "build: plug-in installed as $clap_dir/plimb.clap (built in $build)"
echo "build: demo input $demo/input.wav"
echo "build: demo rendered with the preset Talk: $demo/plimb-demo-talk.wav"
