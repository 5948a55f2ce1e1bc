#!/usr/bin/env bash
# Provides zlib's and libpng's sources for the Windows build of the GPU tests, which read and write
# PNG frames (the native build uses Debian's libpng): Debian's source packages of bookworm, fetched
# with a private apt state (the system's apt sources stay as they are; apt checks the files against
# Debian's signed index) and unpacked into build/deps/png-src/zlib and .../libpng. Quick when done.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
dest=$root/build/deps/png-src
stamp=$dest/done-1
if [ -f "$stamp" ]; then
  exit 0
fi
echo "setup: fetching the zlib and libpng sources into $dest"
rm -rf "$dest"
apt=$dest/apt
source "$root/scripts/private-apt.sh"
private_apt "$apt" bookworm
sed -i 's/^deb /deb-src /' "$apt/sources.list"
apt-get "${apt_opts[@]}" update -qq
mkdir -p "$apt/src"
(cd "$apt/src" && apt-get "${apt_opts[@]}" source --download-only -qq zlib libpng1.6)
dpkg-source --no-check -x "$apt"/src/zlib_*.dsc "$dest/zlib" >/dev/null
dpkg-source --no-check -x "$apt"/src/libpng1.6_*.dsc "$dest/libpng" >/dev/null
test -f "$dest/zlib/inflate.c" && test -f "$dest/libpng/png.c"
rm -rf "$apt"
touch "$stamp"
