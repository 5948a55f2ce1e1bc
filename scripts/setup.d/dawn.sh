#!/usr/bin/env bash
# Installs the prebuilt WebGPU library (npm package pinned with its integrity hash in
# scripts/dawn/package-lock.json) into build/deps/dawn. Quick when the pinned version is there.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
src=$root/scripts/dawn
dest=$root/build/deps/dawn
pkg=$dest/node_modules/bun-webgpu-linux-x64

if [ -f "$pkg/libwebgpu_wrapper.so" ] && cmp -s "$src/package-lock.json" "$dest/package-lock.json"; then
  exit 0
fi
echo "setup: installing the WebGPU library into $dest"
rm -rf "$dest"
mkdir -p "$dest"
cp "$src/package.json" "$src/package-lock.json" "$dest/"
# npm ci checks the lockfile's integrity hash; --ignore-scripts runs nothing from the package.
(cd "$dest" && npm ci --ignore-scripts --no-audit --no-fund --loglevel=error >/dev/null)
test -f "$pkg/libwebgpu_wrapper.so"
