#!/usr/bin/env bash
# Builds the game's Debian package, build-package/tarvo_<version>_<arch>.deb, and
# checks it: desktop-file-validate on its desktop entries, then lintian,
# pedantic, which fails the run on any tag it lists. The binaries are built
# with Debian's hardening flags, and the package is the same byte for byte
# whenever and wherever the same commit is built
# (tools/lib/package-build.sh).
# Installs what it needs when missing (the build packages, dpkg-dev, file,
# desktop-file-utils, lintian).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

echo "== checking packages"
tools/install-deps.sh package

# A folder of its own: what ships is built hardened and without the tests
# and benchmarks, whatever build/ holds.
# shellcheck source=lib/package-build.sh
source tools/lib/package-build.sh
build_package . build-package
deb=$PACKAGE_DEB

echo "== checking its desktop entries"
unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb -x "$deb" "$unpacked"
for entry in "$unpacked"/usr/share/applications/*.desktop; do
  desktop-file-validate "$entry"
  echo "$(basename "$entry"): valid"
done

echo "== lintian"
lintian --display-info --pedantic --fail-on error,warning,info,pedantic "$deb"

echo "== made $deb; install it with:"
echo "   sudo apt-get install ./$deb"
