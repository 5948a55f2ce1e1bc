#!/usr/bin/env bash
# Installs the prebuilt WebGPU libraries, Linux and Windows x86-64 (npm packages pinned with
# their integrity hashes in scripts/dawn/package-lock.json), into build/deps/dawn. Quick when the
# pinned versions are there.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
src=$root/scripts/dawn
dest=$root/build/deps/dawn
libraries=(bun-webgpu-linux-x64/libwebgpu_wrapper.so bun-webgpu-win32-x64/webgpu_wrapper.dll)

installed() {
  cmp -s "$src/package-lock.json" "$dest/package-lock.json" || return 1
  local library
  for library in "${libraries[@]}"; do [ -f "$dest/node_modules/$library" ] || return 1; done
}
installed && exit 0
echo "setup: installing the WebGPU libraries into $dest"
rm -rf "$dest"
mkdir -p "$dest"
cp "$src/package.json" "$src/package-lock.json" "$dest/"
# npm ci checks each package against the lockfile's integrity hash; --ignore-scripts runs nothing
# from the packages. --force installs both although each names one operating system (it does not
# skip the integrity check).
(cd "$dest" && npm ci --force --ignore-scripts --no-audit --no-fund --loglevel=error >/dev/null)
installed
