# shellcheck shell=bash
# shellcheck disable=SC2154  # deps, prefix, jobs, deps_cmake and deps_key come from the caller
# Shared by the builds for other platforms (tools/build-windows.sh,
# tools/build-web.sh): the sources of SDL2, SDL2_image and Box2D as Debian
# source packages, and their CMake builds into a private prefix, each done
# once and kept between runs. Sourced, not run; the caller sets:
#
#   deps        the cache folder (sources, builds, stamps, logs)
#   prefix      where the libraries are installed ($deps/prefix)
#   jobs        parallel build jobs
#   deps_cmake  the configure command as an array: (cmake -DCMAKE_TOOLCHAIN_FILE=...)
#               or (emcmake cmake)
#   deps_key    what identifies the toolchain (a hash of its file, a
#               compiler's version): a library is rebuilt when it changes
#
# The sources come through a private apt configuration in $deps/apt, which
# adds deb-src entries for the Debian mirror the machine already uses; the
# machine's own apt sources are not touched.

# deb822 paragraphs of the machine's sources, again as deb-src entries: the
# Debian ones of this release only (Suites equal to the codename or
# starting with it and a dash), other vendors' repositories left out. (Two
# awk programs, whose $ are awk's.)
# shellcheck disable=SC2016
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
# shellcheck disable=SC2016
list_to_src='
$1 == "deb" {
  i = 2
  if ($i ~ /^\[/) { while ($i !~ /\]$/) i++; i++ }
  suite = $(i + 1)
  if (suite == codename || index(suite, codename "-") == 1) { sub(/^deb/, "deb-src"); print }
}'

# Fetches (once) the source packages of SDL2, SDL2_image and Box2D into
# $deps/src.
fetch_sources() {
  local apt=$deps/apt src=$deps/src
  if [ -f "$src/.fetched" ]; then
    echo "== sources: already in $src ($(cat "$src/.fetched"))"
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
  (cd "$src" && ls -d -- */) | tr -d / | tr '\n' ' ' >"$src/.fetched"
  echo "== sources: $(cat "$src/.fetched")"
}

# The unpacked source folder of a source package.
source_dir() {
  local dirs=("$deps/src/$1"-[0-9]*/)
  if [ ! -d "${dirs[0]}" ]; then
    echo "== sources: no unpacked $1 in $deps/src" >&2
    exit 1
  fi
  echo "${dirs[0]%/}"
}

# Builds and installs one CMake project into the prefix unless the stamp
# says the same sources, toolchain and options already did.
#   build_dep NAME SOURCE [CMAKE OPTION...]
build_dep() {
  local name=$1 source=$2
  shift 2
  local stamp=$deps/stamps/$name
  local want
  want="$(basename "$source") $deps_key $*"
  if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$want" ]; then
    echo "== $name: built already"
    return
  fi
  local t0
  t0=$(date +%s)
  echo "== $name: configuring and building $(basename "$source")"
  rm -rf "$deps/build/$name"
  if ! {
    "${deps_cmake[@]}" -S "$source" -B "$deps/build/$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" "$@" >"$deps/$name.log" 2>&1 &&
      cmake --build "$deps/build/$name" -j "$jobs" >>"$deps/$name.log" 2>&1 &&
      cmake --install "$deps/build/$name" >>"$deps/$name.log" 2>&1
  }; then
    tail -n 40 "$deps/$name.log" >&2
    echo "== $name: failed; the whole log is $deps/$name.log" >&2
    exit 1
  fi
  mkdir -p "$deps/stamps"
  echo "$want" >"$stamp"
  echo "== $name: done in $(($(date +%s) - t0)) s"
}

# The libraries the programs link, built once each: SDL2 with only what the
# engine library uses (video, rendering, events, timers), SDL2_image reading
# PNG through its built-in stb_image reader (no libpng or zlib to build),
# and Box2D (always static).
#   build_game_libraries shared|static   (SDL2 and SDL2_image)
build_game_libraries() {
  local shared=OFF static=ON
  if [ "$1" = shared ]; then
    shared=ON
    static=OFF
  fi
  build_dep sdl2 "$(source_dir libsdl2)" -DSDL_SHARED=$shared -DSDL_STATIC=$static -DSDL_TEST=OFF \
    -DSDL_AUDIO=OFF -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF -DSDL_HIDAPI=OFF -DSDL_SENSOR=OFF \
    -DSDL_POWER=OFF -DSDL_CCACHE=OFF
  build_dep sdl2_image "$(source_dir libsdl2-image)" -DBUILD_SHARED_LIBS=$shared \
    -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_DEPS_SHARED=OFF \
    -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF \
    -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_SVG=OFF
  drop_image_library_lookups
  build_dep box2d "$(source_dir box2d)" -DBUILD_SHARED_LIBS=OFF -DBOX2D_BUILD_UNIT_TESTS=OFF \
    -DBOX2D_BUILD_TESTBED=OFF -DBOX2D_BUILD_DOCS=OFF
}

# SDL2_image's package file still looks for libjpeg and libpng, which its
# built-in stb_image reader does not use: drops those two look-ups
# (idempotent).
drop_image_library_lookups() {
  sed -i -E 's/^( *)find_dependency\((JPEG|PNG)\)$/\1# \2: read by stb_image, no library needed/' \
    "$prefix/lib/cmake/SDL2_image/SDL2_imageConfig.cmake"
}
