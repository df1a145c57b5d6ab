#!/usr/bin/env bash
# The Debian package, made with cpack from a build folder into a temporary
# folder and read back with dpkg-deb:
# - its file name is Debian's, from its own fields;
# - its version is the changelog's newest;
# - its dependencies are computed from the binaries: the run-time libraries
#   of SDL2, SDL2_image, Box2D and C++, and no development package;
# - it carries no maintainer script: the one shared library lives in a
#   private folder and needs no ldconfig.
#
#   check_package.sh <cpack> <build dir> <packaging/changelog>
set -uo pipefail
cpack=$1
build=$2
changelog=$3

out=$(mktemp -d "${TMPDIR:-/tmp}/tarvo-package.XXXXXX")
trap 'rm -rf "$out"' EXIT
if ! "$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$out" >"$out/cpack.log" 2>&1; then
  cat "$out/cpack.log"
  echo "FAILED: cpack could not make the package"
  exit 1
fi

# expect DESCRIPTION COMMAND... and expect_summary.
# shellcheck source=../support/expect.sh
source "$(dirname "$0")/../support/expect.sh"
# The package names a Depends field lists, one a line, without versions.
names() { tr ',|' '\n' <<<"$1" | awk 'NF { print $1 }'; }

# Without nullglob a folder with no package would give the pattern itself
# as its one file name, and the checks below would fail on its fields.
shopt -s nullglob
debs=("$out"/*.deb)
shopt -u nullglob
if [ ${#debs[@]} -eq 0 ]; then
  cat "$out/cpack.log"
  made=$(find "$out" -mindepth 1 -maxdepth 1 ! -name cpack.log -printf '%P ')
  echo "FAILED: cpack made no .deb${made:+ (only: $made)}"
  exit 1
fi
expect "cpack made exactly one package, not: ${debs[*]}" test ${#debs[@]} -eq 1
deb=${debs[0]}
field() { dpkg-deb --field "$deb" "$1"; }
version=$(field Version)
depends=$(field Depends)
echo "package: $(basename "$deb")"
echo "Depends: $depends"

expect "file named <package>_<version>_<architecture>.deb" \
  test "$(basename "$deb")" = "$(field Package)_${version}_$(field Architecture).deb"
expect "architecture is this machine's" test "$(field Architecture)" = "$(dpkg --print-architecture)"
newest=$(sed -n '1s/^tarvo (\([^)]*\)).*/\1/p' "$changelog")
expect "version $version is the changelog's newest, $newest" test "$version" = "$newest"
for library in libsdl2-2.0-0 libsdl2-image-2.0-0 libbox2d2 libstdc++6 libc6; do
  expect "depends on $library" grep -qxF "$library" <<<"$(names "$depends")"
done
expect "depends on no development package" test -z "$(names "$depends" | grep -- '-dev$')"
controls=$(dpkg-deb --ctrl-tarfile "$deb" | tar -t | sed 's|^\./||' | grep -v '^$' | sort | tr '\n' ' ')
expect "control files are control and md5sums only, not: $controls" test "$controls" = "control md5sums "

expect_summary
