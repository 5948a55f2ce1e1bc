#!/usr/bin/env bash
# Main command: builds the plug-in in release mode.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bash "$root/scripts/setup.sh"
source "$root/scripts/configure.sh"

plimb_configure "$root/build/release" -DCMAKE_BUILD_TYPE=Release -DPLIMB_TESTS=OFF
cmake --build "$root/build/release"
echo "build: libraries built in $root/build/release"
