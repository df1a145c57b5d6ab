# shellcheck shell=bash
# Builds the game's Debian package in a folder of its own, as it ships:
# the preset `package` (CMakePresets.json: Release, Debian's hardening
# flags, reproducible, TARVO_HARDENING and packaging/BuildFlags.cmake;
# without tests or benchmarks); then cpack makes the .deb there.
# tools/package.sh and the reproducibility test
# (tests/install/check_reproducible.sh) build with it. Sourced, not run.

# build_package SOURCE FOLDER [PRESET]: configures and builds FOLDER from
# the tree SOURCE with the preset (`package`, or `arm64-package`, the
# cross build for arm64, which needs the native Data/ and artgen of
# build-arm64/host) and makes the package in it; PACKAGE_DEB is then the
# .deb's path. Fails unless cpack made exactly one package.
build_package() {
  local source=$1 dir=$2 preset=${3:-package}
  # shellcheck disable=SC2034  # the caller's result
  PACKAGE_DEB=
  # Each step returns on failure by itself: a caller that tests the
  # function's status runs it with `set -e` switched off.
  echo "== ${dir}: configuring (Release, hardened, preset $preset)"
  cmake -S "$source" --preset "$preset" -B "$dir" >/dev/null || return 1
  echo "== ${dir}: building the programs, libZenGL.so, Data/, the icon and the documents"
  cmake --build "$dir" -j "${JOBS:-2}" || return 1
  echo "== ${dir}: making the package"
  rm -f "$dir"/tarvo_*.deb
  # The .deb is an ar archive whose members carry the modes cpack's files
  # have, which the umask gives them: 0022 makes them the same everywhere.
  (cd "$dir" && umask 0022 && cpack -G DEB) || return 1
  local debs
  shopt -s nullglob
  debs=("$dir"/tarvo_*.deb)
  shopt -u nullglob
  if [ ${#debs[@]} -ne 1 ]; then
    echo "== cpack made ${#debs[@]} packages in $dir/, not one" >&2
    return 1
  fi
  # shellcheck disable=SC2034
  PACKAGE_DEB=${debs[0]}
}

# bake_host_tools SOURCE FOLDER: a build for this machine in FOLDER, from the
# tree SOURCE, of what a cross build cannot run itself: Data/ (fontbake,
# artgen) and artgen, which draws the icons. The presets arm64 and
# arm64-package read both from build-arm64/host.
bake_host_tools() {
  local source=$1 dir=$2
  echo "== ${dir}: the native Data/ and artgen a cross build takes"
  cmake -S "$source" --preset release -B "$dir" -DTARVO_TESTS=OFF -DTARVO_BENCH=OFF >/dev/null ||
    return 1
  cmake --build "$dir" -j "${JOBS:-2}" --target tarvo_data artgen || return 1
}
