#!/usr/bin/env bash
# Builds the Windows zip, the installer and their tests
# (tools/build-windows.sh --tests) and runs them under Wine:
#   1. tarvo_tests.exe, the game's suite on the test engine, without a display;
#   2. the end-to-end tests, on a private Xvfb server: the zip unzipped into a
#      fresh folder, its programs started from there with no WINEPATH; the
#      icon and version information of its files and of the installer; the
#      installer run silently, the game started from what it installed, and
#      the silent uninstall.
# Wine gets a private prefix made for this run (deleted at the end), without
# the Mono and Gecko installers, and without the menu entries and icons Wine
# would otherwise make on this machine for the shortcuts made in the prefix.
# Safe to run again.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
out=$root/build-win

tools/build-windows.sh --tests

# shellcheck source=lib/wine-prefix.sh
source tools/lib/wine-prefix.sh
run_dir=$(mktemp -d "${TMPDIR:-/tmp}/tarvo-wine.XXXXXX")
trap 'wine_prefix_remove "$run_dir"' EXIT

t0=$(date +%s)
echo "== wine: making a private prefix"
wine_private_prefix "$run_dir"
# Without a window manager Wine would stall about 2 s on every window it
# destroys unless it manages the windows itself.
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
timeout 60 wineserver -w
echo "== wine: prefix ready in $(($(date +%s) - t0)) s"

echo "== wine: tarvo_tests.exe"
# One test binds the built ZenGL.dll, which needs the SDL DLLs: they are in
# the cross-built libraries' folder until the zip gathers them, and Wine
# looks for them on WINEPATH too.
(cd "$out/win/tests" && WINEPATH="$out/deps/prefix/bin" wine tarvo_tests.exe)
# Wine's server and desktop were started without a display: let them end,
# so that the programs below get new ones on the tests' X server.
timeout 60 wineserver -w

echo "== wine: end-to-end tests of the unzipped programs and of the installer"
mkdir -p "$run_dir/unzipped"
(cd "$run_dir/unzipped" && cmake -E tar xf "$out/tarvo-windows-x86_64.zip")
TARVO_WIN_FOLDER=$run_dir/unzipped/tarvo TARVO_WIN_TESTS=$out/win/tests \
  TARVO_WIN_INSTALLER=$out/tarvo-setup-x86_64.exe "$out/host/tests/tarvo_wine_e2e"

echo "== wine: all tests passed"
