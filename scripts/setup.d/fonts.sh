#!/usr/bin/env bash
# Installs the editor's fonts (npm packages pinned with their integrity hashes in
# scripts/fonts/package-lock.json) into build/deps/fonts. Quick when the pinned versions are there.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
src=$root/scripts/fonts
dest=$root/build/deps/fonts
probe=$dest/node_modules/@expo-google-fonts/fredoka/300Light/Fredoka_300Light.ttf

if [ -f "$probe" ] && cmp -s "$src/package-lock.json" "$dest/package-lock.json"; then
  exit 0
fi
echo "setup: installing the editor's fonts into $dest"
rm -rf "$dest"
mkdir -p "$dest"
cp "$src/package.json" "$src/package-lock.json" "$dest/"
# npm ci checks the lockfile's integrity hashes; --ignore-scripts runs nothing from the packages.
(cd "$dest" && npm ci --ignore-scripts --no-audit --no-fund --loglevel=error >/dev/null)
test -f "$probe"
