#!/usr/bin/env bash
# Makes the README's pictures again: builds the programs and the end-to-end
# tests, runs the tests on their private Xvfb server, and keeps in docs/ the
# screens they wait for (proto_a with a box dropped, proto_b's level,
# proto_c's level, main menu and author page).
#
#   tools/screenshots.sh
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

echo "== checking packages"
tools/install-deps.sh test

# shellcheck source=lib/build-folder.sh
source tools/lib/build-folder.sh
configure_build build TARVO_TESTS=ON TARVO_BENCH=OFF
echo "== building the programs and the end-to-end tests in build/"
cmake --build build --target tarvo_e2e

echo "== running them, keeping their screens in docs/"
TARVO_SCREENSHOTS="$root/docs" build/tests/tarvo_e2e
ls -l docs/*.png
