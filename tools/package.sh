#!/usr/bin/env bash
# Builds the game's Debian package, build-package/tarvo_<version>_<arch>.deb, and
# checks it: desktop-file-validate on its desktop entries, then lintian,
# which fails the run on an error or a warning and lists its notes.
# Installs what it needs when missing (the build packages, dpkg-dev, file,
# desktop-file-utils, lintian).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

echo "== checking packages"
tools/install-deps.sh package

# A folder of its own: what ships is built without the tests and benchmarks,
# whatever build/ holds.
build=build-package
echo "== configuring $build/ (Release)"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTARVO_TESTS=OFF -DTARVO_BENCH=OFF >/dev/null
echo "== building the programs, libZenGL.so, Data/, the icon and the documents"
cmake --build "$build" -j "${JOBS:-2}"

echo "== making the package"
rm -f "$build"/tarvo_*.deb
(cd "$build" && cpack -G DEB)
shopt -s nullglob
debs=("$build"/tarvo_*.deb)
shopt -u nullglob
if [ ${#debs[@]} -ne 1 ]; then
  echo "== cpack made ${#debs[@]} packages in $build/, not one" >&2
  exit 1
fi
deb=${debs[0]}

echo "== checking its desktop entries"
unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb -x "$deb" "$unpacked"
for entry in "$unpacked"/usr/share/applications/*.desktop; do
  desktop-file-validate "$entry"
  echo "$(basename "$entry"): valid"
done

echo "== lintian"
lintian --display-info --pedantic --fail-on error,warning "$deb"

echo "== made $deb; install it with:"
echo "   sudo apt-get install ./$deb"
