# shellcheck shell=bash
# Builds the game's Debian package in a folder of its own, as it ships:
# the preset `package` (CMakePresets.json: Release, Debian's hardening
# flags, reproducible, TARVO_HARDENING and packaging/BuildFlags.cmake;
# without tests or benchmarks); then cpack makes the .deb there.
# tools/package.sh and the reproducibility test
# (tests/install/check_reproducible.sh) build with it. Sourced, not run.

# build_package SOURCE FOLDER: configures and builds FOLDER from the tree
# SOURCE and makes the package in it; PACKAGE_DEB is then the .deb's path.
# Fails unless cpack made exactly one package.
build_package() {
  local source=$1 dir=$2
  # shellcheck disable=SC2034  # the caller's result
  PACKAGE_DEB=
  # Each step returns on failure by itself: a caller that tests the
  # function's status runs it with `set -e` switched off.
  echo "== ${dir}: configuring (Release, hardened)"
  cmake -S "$source" --preset package -B "$dir" >/dev/null || return 1
  echo "== ${dir}: building the programs, libZenGL.so, Data/, the icon and the documents"
  cmake --build "$dir" -j "${JOBS:-2}" || return 1
  echo "== ${dir}: making the package"
  rm -f "$dir"/tarvo_*.deb
  (cd "$dir" && cpack -G DEB) || return 1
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
