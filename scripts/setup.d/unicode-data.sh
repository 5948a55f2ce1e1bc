#!/usr/bin/env bash
# Provides the Unicode 17.0 Character Database for the table generator's check and the
# conformance tests: Debian's unicode-data 17.0.0 (testing or unstable; Debian 12 has only 15.0),
# fetched with a private apt state (the system's apt sources stay as they are) and unpacked into
# build/deps/unicode-data. Any 17.0.0 revision is taken when the files used match the SHA-256
# sums below. Quick when already done.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
dest=$root/build/deps/unicode-data
suites=(forky sid)
version=17.0.0
ucd=usr/share/unicode
# The files read, with their sums.
sums="
4867b4b7f0731ed1bfcd34cc6251211ff1542541fce0734b6fbda139ee80b3a4  extracted/DerivedBidiClass.txt
a2f16fb873ab4fcdf3221cb1a8a85a134ddd6ed03603181823ff5206af3741ce  BidiMirroring.txt
dadbaf38a0d0246e5b805bf8725cb81b7c621f93d030595635f5ba2c2f179428  BidiBrackets.txt
d6b51d1d2ae5c33b451b7ed994b48f1f4dc62b2272a5831e7fd418514a6bae89  auxiliary/GraphemeBreakProperty.txt
2cb2bb9455cda83e8481541ecf5b6dfda66a3bb89efa3fa7c5297eccf607b72b  emoji/emoji-data.txt
24c7fed1195c482faaefd5c1e7eb821c5ee1fb6de07ecdbaa64b56a99da22c08  DerivedCoreProperties.txt
888bdfc8090652272d1f859cdb00ae659e2dc6c26740be61ef1d03998a687620  BidiTest.txt
a3e6e905ab5afbe318a96df5401d0372a04cd73ef139ab5e3cf0ae241c255488  BidiCharacterTest.txt
e2d134d2c52919bace503ebb6a551c1855fe1a1faec18478c78fff254a1793ec  auxiliary/GraphemeBreakTest.txt
"
stamp=$dest/done-$(echo "$sums" | sha256sum | cut -c1-16)

if [ -f "$stamp" ]; then
  exit 0
fi
echo "setup: fetching unicode-data $version into $dest"
rm -rf "$dest"
apt=$dest/apt
source "$root/scripts/private-apt.sh"
private_apt "$apt" "${suites[@]}"
# Every 17.0.0 revision offered, newest first.
mapfile -t offered < <(apt-cache "${apt_opts[@]}" madison unicode-data | awk -F'|' '{gsub(/ /, "", $2); print $2}' \
  | grep "^$version-" | sort -urV)
if [ ${#offered[@]} -eq 0 ]; then
  echo "setup: no unicode-data $version is offered by ${suites[*]} at $apt_mirror" >&2
  exit 1
fi
for revision in "${offered[@]}"; do
  rm -rf "$apt/debs" "$dest/root"
  mkdir -p "$apt/debs" "$dest/root"
  (cd "$apt/debs" && apt-get "${apt_opts[@]}" download -qq "unicode-data=$revision")
  dpkg -x "$apt/debs"/*.deb "$dest/root"
  if (cd "$dest/root/$ucd" && echo "$sums" | grep -v '^$' | sha256sum --check --quiet --strict); then
    ln -sfn "root/$ucd" "$dest/ucd"
    touch "$stamp"
    exit 0
  fi
  echo "setup: unicode-data $revision does not hold the expected files" >&2
done
echo "setup: no unicode-data $version revision (${offered[*]}) matches the expected SHA-256 sums" >&2
exit 1
