#!/usr/bin/env bash
# Builds the Windows programs on this Debian machine and packs them:
# build-win/tarvo-windows-x86_64.zip holds proto_a.exe, proto_b.exe,
# proto_c.exe, ZenGL.dll, the SDL DLLs, Data/ and the licence texts.
#
#   tools/build-windows.sh [--tests]
#
#   --tests   also builds the Windows test suite (tarvo_tests.exe) and the
#             host-side driver of the end-to-end tests; tools/test-windows.sh
#             runs both under Wine.
#
# Steps: the Debian packages (MinGW-w64, Wine, ...); the sources of SDL2,
# SDL2_image and Box2D as Debian source packages, fetched through a private
# apt configuration (deb-src entries for the Debian mirror this machine
# already uses; the machine's own apt sources are not touched); those
# libraries and GoogleTest cross-built once into build-win/deps/ (kept
# between runs, rebuilt when the toolchain file or a version changes); the
# Data folder baked on the host by the project's own tools; the programs and
# ZenGL.dll cross-built in build-win/win/; the zip. Safe to run again.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
jobs=${JOBS:-2}
with_tests=false
for arg in "$@"; do
  case "$arg" in
    --tests) with_tests=true ;;
    *)
      echo "usage: $0 [--tests]" >&2
      exit 2
      ;;
  esac
done

out=$root/build-win
deps=$out/deps
prefix=$deps/prefix
toolchain=$root/tools/windows/mingw-w64-x86_64.cmake
triple=x86_64-w64-mingw32
zip=$out/tarvo-windows-x86_64.zip
started=$(date +%s)

echo "== checking packages"
tools/install-deps.sh windows

# ---- sources -------------------------------------------------------------

# deb822 paragraphs of the machine's sources, again as deb-src entries: the
# Debian ones of this release only (Suites equal to the codename or
# starting with it and a dash), other vendors' repositories left out.
deb822_to_src='
BEGIN { RS = ""; FS = "\n" }
{
  types = ""; suites = ""; keep = ""; enabled = 1; kept = 0
  for (i = 1; i <= NF; i++) {
    line = $i
    if (line ~ /^#/) continue
    if (line ~ /^[ \t]/) { if (kept) keep = keep line "\n"; continue }
    key = substr(line, 1, index(line, ":") - 1)
    value = substr(line, length(key) + 2); gsub(/^[ \t]+|[ \t]+$/, "", value)
    if (key == "Types") types = value
    if (key == "Suites") suites = value
    if (key == "Enabled" && value == "no") enabled = 0
    kept = (key == "URIs" || key == "Suites" || key == "Components" || key == "Signed-By")
    if (kept) keep = keep line "\n"
  }
  if (!enabled || (" " types " ") !~ / deb /) next
  n = split(suites, s, /[ \t]+/); ours = 0
  for (j = 1; j <= n; j++) if (s[j] == codename || index(s[j], codename "-") == 1) ours = 1
  if (ours) printf "Types: deb-src\n%s\n", keep
}'
# One-line entries of sources.list, likewise.
list_to_src='
$1 == "deb" {
  i = 2
  if ($i ~ /^\[/) { while ($i !~ /\]$/) i++; i++ }
  suite = $(i + 1)
  if (suite == codename || index(suite, codename "-") == 1) { sub(/^deb/, "deb-src"); print }
}'

fetch_sources() {
  local apt=$deps/apt src=$deps/src
  if [ -f "$src/.fetched" ]; then
    echo "== sources: already in build-win/deps/src ($(cat "$src/.fetched"))"
    return
  fi
  local codename
  codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
  rm -rf "$apt" "$src"
  mkdir -p "$apt/sources.list.d" "$apt/lists/partial" "$apt/cache/archives/partial" "$src"
  shopt -s nullglob
  local sources=(/etc/apt/sources.list.d/*.sources) lists=(/etc/apt/sources.list /etc/apt/sources.list.d/*.list)
  shopt -u nullglob
  if [ ${#sources[@]} -gt 0 ]; then
    awk -v codename="$codename" "$deb822_to_src" "${sources[@]}" >"$apt/sources.list.d/debian-src.sources"
  fi
  for list in "${lists[@]}"; do
    [ -f "$list" ] && awk -v codename="$codename" "$list_to_src" "$list"
  done >"$apt/sources.list.d/debian-src.list"
  if ! grep -qs deb-src "$apt/sources.list.d/"*; then
    echo "== sources: no Debian '$codename' entry in /etc/apt to add deb-src entries for" >&2
    exit 1
  fi
  local opts=(-q -o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts="$apt/sources.list.d"
    -o Dir::State::Lists="$apt/lists" -o Dir::Cache="$apt/cache")
  # apt hands downloads to its unprivileged user, which cannot write here.
  [ "$(id -u)" -eq 0 ] && opts+=(-o APT::Sandbox::User=root)
  echo "== sources: reading the source index of the Debian mirror (private apt configuration)"
  apt-get "${opts[@]}" update >"$apt/update.log" 2>&1 || {
    cat "$apt/update.log" >&2
    exit 1
  }
  echo "== sources: apt-get source libsdl2 libsdl2-image box2d"
  (cd "$src" && apt-get "${opts[@]}" source libsdl2 libsdl2-image box2d) >"$apt/source.log" 2>&1 || {
    cat "$apt/source.log" >&2
    exit 1
  }
  (cd "$src" && ls -d */) | tr -d / | tr '\n' ' ' >"$src/.fetched"
  echo "== sources: $(cat "$src/.fetched")"
}

source_dir() {
  local dir
  dir=$(cd "$deps/src" && ls -d "$1"-[0-9]*/ | head -n 1)
  echo "$deps/src/${dir%/}"
}

# ---- libraries, cross-built once -----------------------------------------

# Builds and installs one CMake project into the prefix unless the stamp
# says the same sources and toolchain already did.
build_dep() {
  local name=$1 source=$2
  shift 2
  local stamp=$deps/stamps/$name
  local want
  want="$(basename "$source") $(sha256sum "$toolchain" | cut -c1-16) $*"
  if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$want" ]; then
    echo "== $name: built already"
    return
  fi
  local t0
  t0=$(date +%s)
  echo "== $name: configuring and building $(basename "$source")"
  rm -rf "$deps/build/$name"
  cmake -S "$source" -B "$deps/build/$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCMAKE_FIND_ROOT_PATH="$prefix" "$@" >"$deps/$name.log" 2>&1 &&
    cmake --build "$deps/build/$name" -j "$jobs" >>"$deps/$name.log" 2>&1 &&
    cmake --install "$deps/build/$name" >>"$deps/$name.log" 2>&1 || {
    tail -n 40 "$deps/$name.log" >&2
    echo "== $name: failed; the whole log is $deps/$name.log" >&2
    exit 1
  }
  mkdir -p "$deps/stamps"
  echo "$want" >"$stamp"
  echo "== $name: done in $(($(date +%s) - t0)) s"
}

build_deps() {
  # Only what the engine library uses: video, rendering, events, timers.
  build_dep sdl2 "$(source_dir libsdl2)" -DSDL_SHARED=ON -DSDL_STATIC=OFF -DSDL_TEST=OFF \
    -DSDL_AUDIO=OFF -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF -DSDL_HIDAPI=OFF -DSDL_SENSOR=OFF \
    -DSDL_POWER=OFF -DSDL_CCACHE=OFF
  # PNG through the built-in stb_image reader: no libpng or zlib to build.
  build_dep sdl2_image "$(source_dir libsdl2-image)" -DBUILD_SHARED_LIBS=ON \
    -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_DEPS_SHARED=OFF \
    -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF \
    -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_SVG=OFF
  # Its package file still looks for libjpeg and libpng, which the stb
  # reader does not use: drop those two look-ups (idempotent).
  sed -i -E 's/^( *)find_dependency\((JPEG|PNG)\)$/\1# \2: read by stb_image, no library needed/' \
    "$prefix/lib/cmake/SDL2_image/SDL2_imageConfig.cmake"
  build_dep box2d "$(source_dir box2d)" -DBUILD_SHARED_LIBS=OFF -DBOX2D_BUILD_UNIT_TESTS=OFF \
    -DBOX2D_BUILD_TESTBED=OFF -DBOX2D_BUILD_DOCS=OFF
  if $with_tests; then
    build_dep googletest /usr/src/googletest -DBUILD_GMOCK=ON -DINSTALL_GTEST=ON
  fi
}

# ---- the project -----------------------------------------------------------

bake_data() {
  echo "== host: baking Data/ with the project's tools (build-win/host)"
  local targets=(tarvo_data)
  $with_tests && targets+=(tarvo_wine_e2e)
  cmake -S . -B "$out/host" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTARVO_BENCH=OFF \
    -DTARVO_TESTS=$($with_tests && echo ON || echo OFF) >/dev/null
  cmake --build "$out/host" -j "$jobs" --target "${targets[@]}"
}

build_project() {
  echo "== windows: configuring and building build-win/win"
  # The toolchain's flags are read at the first configure only.
  local stamp=$out/win/.toolchain
  if [ -f "$stamp" ] && [ "$(cat "$stamp")" != "$(sha256sum "$toolchain")" ]; then
    echo "== windows: the toolchain file changed; configuring afresh"
    rm -rf "$out/win"
  fi
  cmake -S . -B "$out/win" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_FIND_ROOT_PATH="$prefix" \
    -DTARVO_HOST_DATA_DIR="$out/host/bin/Data" -DTARVO_BENCH=OFF \
    -DTARVO_TESTS=$($with_tests && echo ON || echo OFF) >/dev/null
  sha256sum "$toolchain" >"$stamp"
  cmake --build "$out/win" -j "$jobs"
}

# ---- the zip ----------------------------------------------------------------

# The DLLs a Windows installation has by itself; anything else a shipped
# file imports must be in the zip.
system_dlls='^(kernel32|user32|gdi32|winmm|imm32|ole32|oleaut32|version|setupapi|shell32|advapi32|msvcrt|api-ms-win-.*)\.dll$'

check_imports() {
  local dir=$1 file dll bad=0
  for file in "$dir"/*.exe "$dir"/*.dll; do
    while read -r dll; do
      if ! echo "$dll" | tr 'A-Z' 'a-z' | grep -Eq "$system_dlls" && [ ! -f "$dir/$dll" ]; then
        echo "== zip: $(basename "$file") needs $dll, which is neither in the zip nor part of Windows" >&2
        bad=1
      fi
    done < <($triple-objdump -p "$file" | awk '/DLL Name:/ {print $3}')
  done
  [ $bad -eq 0 ]
}

licence() {
  local name=$1 file=$2
  [ -f "$file" ] || {
    echo "== zip: licence text $file is missing" >&2
    exit 1
  }
  cp "$file" "$stage/licences/$name"
}

pack() {
  stage=$out/stage/tarvo
  echo "== zip: gathering the programs, the DLLs, Data/ and the licence texts"
  rm -rf "$out/stage"
  mkdir -p "$stage/licences"
  local bin=$out/win/bin
  cp "$bin"/proto_a.exe "$bin"/proto_b.exe "$bin"/proto_c.exe "$bin"/ZenGL.dll "$stage/"
  cp "$prefix"/bin/SDL2.dll "$prefix"/bin/SDL2_image.dll "$stage/"
  cp -r "$bin/Data" "$stage/Data"
  $triple-strip --strip-unneeded "$stage"/*.exe "$stage"/*.dll
  # The project's own licence, once the tree has one.
  if [ -f "$root/LICENSE" ]; then licence Tarvo.txt "$root/LICENSE"; fi
  licence SDL2.txt "$(source_dir libsdl2)/LICENSE.txt"
  licence SDL2_image.txt "$(source_dir libsdl2-image)/LICENSE.txt"
  licence Box2D.txt "$(source_dir box2d)/LICENSE"
  # SDL2_image reads PNG with stb_image, whose licence closes its header.
  sed -n '/^This software is available under 2 licenses/,/^\*\//p' \
    "$(source_dir libsdl2-image)/stb_image.h" | sed '$d' >"$stage/licences/stb_image.txt"
  [ -s "$stage/licences/stb_image.txt" ] || {
    echo "== zip: no licence text found in stb_image.h" >&2
    exit 1
  }
  licence DejaVu-fonts.txt /usr/share/doc/fonts-dejavu-core/copyright
  # Linked into every program: the C++ library and GCC's runtime (GPL with
  # the runtime library exception), MinGW-w64's C runtime start-up code and
  # winpthreads.
  licence GCC-runtime.txt /usr/share/doc/gcc-mingw-w64-base/copyright
  licence MinGW-w64.txt /usr/share/doc/mingw-w64-common/copyright
  check_imports "$stage"
  rm -f "$zip"
  (cd "$out/stage" && cmake -E tar cf "$zip" --format=zip tarvo)
  echo "== zip: $zip ($(du -k "$zip" | cut -f1) KB)"
}

fetch_sources
build_deps
bake_data
build_project
pack
echo "== done in $(($(date +%s) - started)) s"
