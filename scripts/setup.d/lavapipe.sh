#!/usr/bin/env bash
# Provides a software Vulkan driver for the GPU tests: Mesa's lavapipe from bookworm-backports,
# fetched with a private apt state (the system's apt sources stay as they are) and unpacked into
# build/deps/lavapipe. Writes lvp_icd.json there with an absolute library path, for
# VK_ICD_FILENAMES. Quick when already done.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
dest=$root/build/deps/lavapipe
suite=bookworm-backports
# Debian's own lavapipe (Mesa 22) lacks features the WebGPU library needs; Mesa 25 has them.
packages=(mesa-vulkan-drivers)
stamp=$dest/done-${suite}-${packages[*]// /-}

if [ -f "$stamp" ] && [ -f "$dest/lvp_icd.json" ]; then
  exit 0
fi
echo "setup: fetching lavapipe from $suite into $dest"
rm -rf "$dest"
apt=$dest/apt
mkdir -p "$apt/debs" "$dest/root"
source "$root/scripts/private-apt.sh"
private_apt "$apt" "$suite"
(cd "$apt/debs" && apt-get "${apt_opts[@]}" download -qq "${packages[@]/%//$suite}")
for deb in "$apt/debs"/*.deb; do
  dpkg -x "$deb" "$dest/root"
done

lib=$(find "$dest/root" -name 'libvulkan_lvp.so' | head -n1)
json=$(find "$dest/root" -name 'lvp_icd*.json' | head -n1)
test -n "$lib" && test -n "$json"
sed -E "s|\"library_path\": *\"[^\"]*\"|\"library_path\": \"$lib\"|" "$json" > "$dest/lvp_icd.json"
touch "$stamp"
