#!/usr/bin/env bash
# Builds the Windows programs on this Debian machine and packs them:
# build-win/tarvo-windows-x86_64.zip holds proto_a.exe, proto_b.exe,
# proto_c.exe, ZenGL.dll, the SDL DLLs, Data/ and the licence texts;
# build-win/tarvo-setup-x86_64.exe, the installer made with NSIS, installs the
# same files. cpack makes both of what the install rules lay out
# (packaging/windows/install.cmake).
#
#   tools/build-windows.sh [--tests] [--tick-bench]
#
#   --tests        also builds the Windows test suite (tarvo_tests.exe) and
#                  the host-side driver of the end-to-end tests;
#                  tools/test-windows.sh runs both under Wine.
#   --tick-bench   also builds the game's tick benchmark for Windows
#                  (build-win/bench) and runs it under Wine, in a private
#                  prefix, in turn with the native one (build/bench/tick_bench,
#                  from the usual build), N = 1000.
#
# Steps: the Debian packages (MinGW-w64, Wine, ...); the sources of SDL2,
# SDL2_image and Box2D as Debian source packages, fetched through a private
# apt configuration (deb-src entries for the Debian mirror this machine
# already uses; the machine's own apt sources are not touched); those
# libraries and GoogleTest cross-built once into build-win/deps/ (kept
# between runs, rebuilt when the toolchain file or a version changes); the
# Data folder baked on the host by the project's own tools; the programs and
# ZenGL.dll cross-built in build-win/win/ (the preset `windows`); the zip and
# the installer (cpack, the package preset `windows`). Safe to run again.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
jobs=${JOBS:-2}
with_tests=false
tick_bench=false
for arg in "$@"; do
  case "$arg" in
    --tests) with_tests=true ;;
    --tick-bench) tick_bench=true ;;
    *)
      echo "usage: $0 [--tests] [--tick-bench]" >&2
      exit 2
      ;;
  esac
done

out=$root/build-win
deps=$out/deps
prefix=$deps/prefix
toolchain=$root/tools/windows/mingw-w64-x86_64.cmake
started=$(date +%s)

echo "== checking packages"
tools/install-deps.sh windows

# ---- sources and libraries, cross-built once --------------------------------

# fetch_sources, build_game_libraries and build_dep: shared with tools/build-web.sh.
deps_cmake=(cmake -DCMAKE_TOOLCHAIN_FILE="$toolchain")
deps_key=$(sha256sum "$toolchain" | cut -c1-16)
# shellcheck source=lib/debian-sources.sh
. "$root/tools/lib/debian-sources.sh"

build_deps() {
  build_game_libraries shared
  if $with_tests; then
    build_dep googletest /usr/src/googletest -DBUILD_GMOCK=ON -DINSTALL_GTEST=ON
  fi
}

# ---- the project -----------------------------------------------------------

# bake_data and build_project: shared with tools/build-web.sh.
# shellcheck source=lib/cross-build.sh
. "$root/tools/lib/cross-build.sh"

# ---- the zip and the installer ---------------------------------------------

# cpack stages what the install rules lay out, dates it and checks its
# imports (packaging/windows/stage.cmake), and makes both packages of it.
package() {
  echo "== zip and installer: cpack"
  local zip=$out/tarvo-windows-x86_64.zip setup=$out/tarvo-setup-x86_64.exe
  rm -f "$zip" "$setup"
  cpack --preset windows >"$out/cpack.log" 2>&1 || {
    cat "$out/cpack.log" >&2
    echo "== cpack failed; its log is $out/cpack.log" >&2
    exit 1
  }
  echo "== zip: $zip ($(du -k "$zip" | cut -f1) KB)"
  echo "== installer: $setup ($(du -k "$setup" | cut -f1) KB)"
}

# The tests also need the host's driver of the end-to-end tests under Wine.
tests=OFF
host_targets=()
if $with_tests; then
  tests=ON
  host_targets=(tarvo_wine_e2e)
fi
# The tick benchmark under Wine against the native one, when asked: three
# rounds, each running the native program and then the Windows one, so that
# both meet the same load on the machine.
run_tick_bench() {
  echo "== tick benchmark: building it for Windows (build-win/bench)"
  build_project windows bench -DTARVO_BENCH=ON -DTARVO_TESTS=OFF
  local native=$root/build/bench/tick_bench
  if [ ! -x "$native" ]; then
    echo "== tick benchmark: no native build/bench/tick_bench to compare with (cmake --build build --target tick_bench)" >&2
    exit 1
  fi
  local run_dir
  run_dir=$(mktemp -d "${TMPDIR:-/tmp}/tarvo-bench.XXXXXX")
  (
    # shellcheck source=lib/wine-prefix.sh
    source "$root/tools/lib/wine-prefix.sh"
    trap 'wine_prefix_remove "$run_dir"' EXIT
    echo "== tick benchmark: making a private Wine prefix"
    wine_private_prefix "$run_dir"
    timeout 60 wineserver -w
    # Wine's server stays up between the rounds, as it would for a player.
    wineserver -p
    echo "== tick benchmark: $(wine --version), $(uname -m)"
    for round in 1 2 3; do
      echo "== round $round: native (build/bench/tick_bench)"
      "$native" 1000 | tail -n 1
      echo "== round $round: Windows under Wine (build-win/bench/bench/tick_bench.exe)"
      wine "$out/bench/bench/tick_bench.exe" 1000 | tr -d '\r' | tail -n 1
    done
  )
}

fetch_sources
build_deps
# The host also draws the programs' icon and packs it as tarvo.ico.
bake_data "$tests" tarvo_windows_icon "${host_targets[@]}"
build_project windows win -DTARVO_TESTS="$tests"
package
if $tick_bench; then
  run_tick_bench
fi
echo "== done in $(($(date +%s) - started)) s"
