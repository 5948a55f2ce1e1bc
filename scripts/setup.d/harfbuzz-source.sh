#!/usr/bin/env bash
# Provides HarfBuzz's sources for the Windows build, which compiles its single translation unit
# (src/harfbuzz.cc) with mingw: Debian's source package harfbuzz 6.0.0+dfsg-3 (the version of the
# native libharfbuzz-dev), fetched with a private apt state (the system's apt sources stay as they
# are) and unpacked into build/deps/harfbuzz-src. apt checks the files against Debian's signed
# index; the upstream tarball is also pinned by its SHA-256 below. Quick when already done.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
dest=$root/build/deps/harfbuzz-src
version=6.0.0+dfsg-3
orig=harfbuzz_6.0.0+dfsg.orig.tar.xz
orig_sum=89266cb363e49b6aa999eda04ca25b0d234a69ad9304679631371f4697652368
stamp=$dest/done-$version

if [ -f "$stamp" ]; then
  exit 0
fi
echo "setup: fetching the HarfBuzz $version sources into $dest"
rm -rf "$dest"
apt=$dest/apt
source "$root/scripts/private-apt.sh"
private_apt "$apt" bookworm
sed -i 's/^deb /deb-src /' "$apt/sources.list"
apt-get "${apt_opts[@]}" update -qq
mkdir -p "$apt/src"
(cd "$apt/src" && apt-get "${apt_opts[@]}" source --download-only -qq "harfbuzz=$version")
echo "$orig_sum  $apt/src/$orig" | sha256sum --check --quiet --strict
dpkg-source --no-check -x "$apt/src/harfbuzz_$version.dsc" "$dest/src" >/dev/null
test -f "$dest/src/src/harfbuzz.cc"
touch "$stamp"
