#!/usr/bin/env bash
# Builds the Windows programs on this Debian machine and packs them:
# build-win/tarvo-windows-x86_64.zip holds proto_a.exe, proto_b.exe,
# proto_c.exe, ZenGL.dll, the SDL DLLs, Data/ and the licence texts;
# build-win/tarvo-setup-x86_64.exe, the installer made with NSIS, installs the
# same files (packaging/windows/tarvo.nsi).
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
# ZenGL.dll cross-built in build-win/win/; the zip; the installer. Safe to
# run again.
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
triple=x86_64-w64-mingw32
zip=$out/tarvo-windows-x86_64.zip
setup=$out/tarvo-setup-x86_64.exe
# The date the shipped files carry: SOURCE_DATE_EPOCH when set, else the
# last commit's.
source_date=${SOURCE_DATE_EPOCH:-$(git -C "$root" log -1 --format=%ct 2>/dev/null || date +%s)}
started=$(date +%s)

echo "== checking packages"
tools/install-deps.sh windows

# ---- sources and libraries, cross-built once --------------------------------

# fetch_sources, build_game_libraries and build_dep: shared with tools/build-web.sh.
deps_cmake=(cmake -DCMAKE_TOOLCHAIN_FILE="$toolchain")
deps_key=$(sha256sum "$toolchain" | cut -c1-16)
. "$root/tools/lib/debian-sources.sh"

build_deps() {
  build_game_libraries shared
  if $with_tests; then
    build_dep googletest /usr/src/googletest -DBUILD_GMOCK=ON -DINSTALL_GTEST=ON
  fi
}

# ---- the project -----------------------------------------------------------

# bake_data and build_project: shared with tools/build-web.sh.
. "$root/tools/lib/cross-build.sh"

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
  # strip writes its time into each file's header, or SOURCE_DATE_EPOCH.
  SOURCE_DATE_EPOCH=$source_date $triple-strip --strip-unneeded "$stage"/*.exe "$stage"/*.dll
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
  # Every file dated by the last commit, not by this build: the installer
  # keeps the dates, and two builds of one commit make the same installer
  # (the zip records each file's change time too, which no date can set).
  find "$stage" -exec touch -h -d "@$source_date" {} +
  rm -f "$zip"
  (cd "$out/stage" && cmake -E tar cf "$zip" --format=zip tarvo)
  echo "== zip: $zip ($(du -k "$zip" | cut -f1) KB)"
}

# A path of the zip's folder as the installer names it below $INSTDIR.
nsis_path() {
  local path=$1
  echo "\$INSTDIR${path:+\\${path//\//\\}}"
}

# The installer's two macros, written from the zip's folder: SetOutPath and
# File for each folder and its files, and Delete and RMDir for the same,
# the deepest folders last. makensis is given absolute paths and keeps only
# the names.
write_listing() {
  local listing=$1 dir path i bad
  local -a files dirs
  mapfile -t files < <(cd "$stage" && find . -type f -printf '%P\n' | LC_ALL=C sort)
  mapfile -t dirs < <(cd "$stage" && find . -mindepth 1 -type d -printf '%P\n' | LC_ALL=C sort)
  bad=$(printf '%s\n' "${files[@]}" "${dirs[@]}" | grep '[^A-Za-z0-9._/-]' || true)
  if [ -n "$bad" ]; then
    echo "== installer: names NSIS would read otherwise, in the zip's folder: $bad" >&2
    exit 1
  fi
  {
    echo "; Written by tools/build-windows.sh from the zip's folder."
    echo "!macro TarvoInstallFiles"
    for dir in "" "${dirs[@]}"; do
      echo "  SetOutPath \"$(nsis_path "$dir")\""
      for path in "${files[@]}"; do
        if [ "$(dirname "$path")" = "${dir:-.}" ]; then echo "  File \"$stage/$path\""; fi
      done
    done
    echo "!macroend"
    echo "!macro TarvoRemoveFiles"
    for path in "${files[@]}"; do echo "  Delete \"$(nsis_path "$path")\""; done
    for ((i = ${#dirs[@]} - 1; i >= 0; i--)); do echo "  RMDir \"$(nsis_path "${dirs[i]}")\""; done
    echo "!macroend"
  } >"$listing"
}

installer() {
  echo "== installer: makensis"
  local dir=$out/installer
  rm -rf "$dir"
  mkdir -p "$dir"
  write_listing "$dir/files.nsh"
  rm -f "$setup"
  makensis -V2 -INPUTCHARSET UTF8 -DPROJECT="$out/win/packaging/windows/project.nsh" \
    -DLISTING="$dir/files.nsh" -DOUTFILE="$setup" packaging/windows/tarvo.nsi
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
  build_project bench -DTARVO_BENCH=ON -DTARVO_TESTS=OFF -DTARVO_HOST_ICON="$out/host/packaging/tarvo.ico"
  local native=$root/build/bench/tick_bench
  if [ ! -x "$native" ]; then
    echo "== tick benchmark: no native build/bench/tick_bench to compare with (cmake --build build --target tick_bench)" >&2
    exit 1
  fi
  local run_dir
  run_dir=$(mktemp -d "${TMPDIR:-/tmp}/tarvo-bench.XXXXXX")
  (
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
build_project win -DTARVO_TESTS="$tests" -DTARVO_HOST_ICON="$out/host/packaging/tarvo.ico"
pack
installer
if $tick_bench; then
  run_tick_bench
fi
echo "== done in $(($(date +%s) - started)) s"
