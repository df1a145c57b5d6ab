#!/usr/bin/env bash
# Builds the three programs for the browser with Debian's emscripten and
# writes build-web/: proto_a.html, proto_b.html and proto_c.html (each with
# its .js, .wasm and .data: the Data folder packed with the program) and
# index.html, which lets a visitor choose one. The pages fetch nothing from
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

gather() {
  echo "== pages: gathering them in build-web/"
  local bin=$out/wasm/bin program ext
  for program in proto_a proto_b proto_c; do
    for ext in html js wasm data; do
      cp "$bin/$program.$ext" "$out/$program.$ext"
    done
  done
  cp "$root/web/index.html" "$out/index.html"
  echo "== pages: what a visitor downloads (raw / gzipped, KB)"
  for program in proto_a proto_b proto_c; do
    local line="   $program:"
    for ext in html js wasm data; do
      line+=" $ext $(($(stat -c %s "$out/$program.$ext") / 1024))/$(($(gzip -9c "$out/$program.$ext" | wc -c) / 1024))"
    done
    echo "$line"
  done
}

# What makes the pages installable and playable offline: the icon (drawn
# by the host's artgen), a web app manifest per page, and the service
# worker, whose version is a hash of every file it serves.
gather_offline() {
  echo "== pages: icons, manifests and the service worker"
  # small: what the worker stores when installed (the icons are the
  # browser's to fetch when it installs a page).
  local program size small=() icons=()
  for size in 192 512; do
    "$out/host/bake/artgen" --icon "$size" "$out/icon-$size.png"
    icons+=("icon-$size.png")
  done
  for program in proto_a proto_b proto_c; do
    sed "s/@PROGRAM@/$program/g" "$root/web/manifest.webmanifest" >"$out/$program.webmanifest"
    small+=("$program.html" "$program.webmanifest")
  done
  small+=(index.html)
  local version list
  version=$(cd "$out" && cat "${small[@]}" "${icons[@]}" proto_?.js proto_?.wasm proto_?.data | sha256sum | cut -c1-16)
  list=$(printf "'%s', " "${small[@]}")
  sed -e "s/@TARVO_WEB_VERSION@/$version/" -e "s/@TARVO_WEB_SMALL_FILES@/${list%, }/" \
    "$root/web/sw.js" >"$out/sw.js"
  echo "   service worker version $version"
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
build_project web wasm
gather
gather_offline
if $tick_bench; then
  run_tick_bench
fi
echo "== done in $(($(date +%s) - started)) s: serve build-web/, e.g."
echo "   python3 -m http.server -b 127.0.0.1 -d build-web 8000   # then open http://127.0.0.1:8000/"
