#!/usr/bin/env bash
# Builds the three programs for the browser with Debian's emscripten and
# writes build-web/: proto_a.html, proto_b.html and proto_c.html, which
# start one program (tarvo.<hash>.js, .wasm and .data: the Data folder
# packed with it) each with its own name, and index.html, which lets a
# visitor choose one (tools/web-site.sh). The pages fetch nothing from
# elsewhere; serve the folder with any static web server, e.g.
#
#   python3 -m http.server -b 127.0.0.1 -d build-web 8000
#
# Steps: the Debian packages (emscripten, Node.js, Chromium for the tests,
# ...); the sources of SDL2, SDL2_image and Box2D as Debian source packages
# (tools/lib/debian-sources.sh, shared with the Windows build) built once as
# static WebAssembly libraries into build-web/deps/ (kept between runs,
# rebuilt when emscripten's version or a library's version changes); the
# Data folder baked on the host by the project's own tools; the programs
# built in build-web/wasm/ (the preset `web`); the pages gathered in
# build-web/. No emscripten "ports": everything comes from Debian. Safe to
# run again.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
jobs=${JOBS:-2}
# --tick-bench: also builds the game's tick benchmark for WebAssembly
# (build-web/bench) and runs it under Node.js beside the native one
# (build/bench/tick_bench, from the usual build), N = 1000.
tick_bench=false
if [ "${1:-}" = --tick-bench ]; then
  tick_bench=true
  shift
fi
if [ $# -gt 0 ]; then
  echo "usage: $0 [--tick-bench]" >&2
  exit 2
fi

out=$root/build-web
deps=$out/deps
prefix=$deps/prefix
started=$(date +%s)

echo "== checking packages"
tools/install-deps.sh web

# Debian's emscripten runs its JavaScript steps with the `node` on PATH,
# which need not search Debian's own modules (acorn, for the optimiser).
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
# sed reads the whole output: head would leave emcc writing into a closed
# pipe, which fails it now and then (BrokenPipeError).
emcc_version=$(emcc --version | sed -n 1p)
echo "== toolchain: $emcc_version"

# ---- sources and libraries, built once -----------------------------------

# fetch_sources and build_game_libraries: shared with tools/build-windows.sh.
# CMake's emscripten toolchain would run try-programs under a node option
# that newer nodes reject; nothing here needs to run one.
deps_cmake=(emcmake cmake -DCMAKE_CROSSCOMPILING_EMULATOR=node)
deps_key="emcc-$(echo "$emcc_version" | sha256sum | cut -c1-16)"
# shellcheck source=lib/debian-sources.sh
. "$root/tools/lib/debian-sources.sh"
# bake_data and build_project: shared with tools/build-windows.sh.
# shellcheck source=lib/cross-build.sh
. "$root/tools/lib/cross-build.sh"

# ---- the pages ----------------------------------------------------------------

# The Data folder the pages pack: the host's, but for sky_m.PNG, which
# proto_c loads and nothing draws (effects/uSky.h, and the tests of the
# game's draw calls): none of its pixels is ever shown, so a transparent
# picture of one pixel stands in for its 557 KB of clouds (and the
# 1024 x 1024 texture they would take, decoded and uploaded at start).
web_data() {
  echo "== pages: Data/ for the pages (build-web/data)"
  local data=$out/data/Data
  rm -rf "$out/data"
  mkdir -p "$data"
  cp -a "$out/host/bin/Data/." "$data/"
  "$out/host/bake/artgen" --unseen 1 1 "$data/sky_m.PNG"
}

# The pages' folder, build-web/ itself (tools/web-site.sh), from the
# program, the pages and the icons (drawn by the host's artgen).
gather() {
  local bin=$out/wasm/bin size
  for size in 192 512; do
    "$out/host/bake/artgen" --icon "$size" "$bin/icon-$size.png"
  done
  "$out/host/bake/artgen" --icon-maskable 512 "$bin/icon-maskable-512.png"
  # Each page had its own program before the three shared one.
  rm -f "$out"/proto_?.js "$out"/proto_?.wasm "$out"/proto_?.data
  tools/web-site.sh "$bin" "$out"
}

# The tick benchmark in WebAssembly against the native one, when asked.
run_tick_bench() {
  echo "== tick benchmark: building it for WebAssembly (build-web/bench)"
  build_project web bench -DTARVO_BENCH=ON
  echo "== tick benchmark: WebAssembly (Node.js $(node --version))"
  # Node 18 and later would fetch the .wasm by URL; emscripten 3.1.6 reads
  # it from the disc only without their fetch.
  node --no-experimental-fetch "$out/bench/bench/tick_bench.js" 1000
  if [ -x "$root/build/bench/tick_bench" ]; then
    echo "== tick benchmark: native (build/bench/tick_bench)"
    "$root/build/bench/tick_bench" 1000
  else
    echo "== tick benchmark: no native build/bench/tick_bench to compare with (cmake --build build --target tick_bench)"
  fi
}

fetch_sources
build_game_libraries static
bake_data OFF
web_data
# The pages pack their own Data folder (web_data), not the host's that the
# preset names.
build_project web wasm -DTARVO_HOST_DATA_DIR="$out/data/Data"
gather
if $tick_bench; then
  run_tick_bench
fi
echo "== done in $(($(date +%s) - started)) s: serve build-web/, e.g."
echo "   python3 -m http.server -b 127.0.0.1 -d build-web 8000   # then open http://127.0.0.1:8000/"
