#!/usr/bin/env bash
# The Debian package, made with cpack from a build folder into a temporary
# folder and read back with dpkg-deb:
# - its file name is Debian's, from its own fields;
# - its version is the changelog's newest;
# - its dependencies are computed from the binaries: the run-time libraries
#   of SDL2, SDL2_image, Box2D and C++, and no development package;
# - it carries no maintainer script: the one shared library lives in a
#   private folder and needs no ldconfig;
# - made under umask 0002, its folders and files have Debian's modes all
#   the same;
# - it recommends a terminal emulator, which proto_c's desktop entry opens;
# - its AppStream metadata passes the pedantic validator, and
#   appstreamcli compose makes of the installed tree one component with
#   its icons and the three programs' desktop entries as launchables.
#
#   check_package.sh <cpack> <build dir> <packaging/changelog>
set -uo pipefail
cpack=$1
build=$2
changelog=$3

out=$(mktemp -d "${TMPDIR:-/tmp}/tarvo-package.XXXXXX")
trap 'rm -rf "$out"' EXIT
# Under the umask of a system with a group per user, which leaves what it
# makes writable by the group: the modes must come from the packaging.
if ! (umask 0002 && "$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$out") \
  >"$out/cpack.log" 2>&1; then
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

# Folders 0755, files 0644 or, for programs and the library, 0755.
modes=$(dpkg-deb --fsys-tarfile "$deb" | tar -tv | awk '
  $1 ~ /^d/ && $1 != "drwxr-xr-x" { print $1, $NF }
  $1 ~ /^-/ && $1 != "-rw-r--r--" && $1 != "-rwxr-xr-x" { print $1, $NF }')
expect "every folder of the package is 0755 and every file 0644 or 0755, whatever the umask; not:
$modes" test -z "$modes"

# What the package installs, for the checks of its files.
tree=$out/tree
dpkg-deb -x "$deb" "$tree"

# A desktop entry that opens a terminal (Terminal=true) needs one to open:
# the package recommends the terminal emulators' virtual package.
mapfile -t terminal_entries < <(grep -lx 'Terminal=true' "$tree"/usr/share/applications/*.desktop)
recommends=$(field Recommends)
echo "Recommends: $recommends"
expect "a desktop entry opens a terminal (proto_c's)" test ${#terminal_entries[@]} -gt 0
expect "recommends x-terminal-emulator, which $(basename -a "${terminal_entries[@]}" | tr '\n' ' ')opens" \
  grep -qxF x-terminal-emulator <<<"$(names "$recommends")"

# The software centres' metadata: one AppStream file, valid even to the
# pedantic validator, which appstreamcli compose turns, with the installed
# desktop entries and icons, into one component of the catalogue with its
# icons and every program's desktop entry as a launchable.
shopt -s nullglob
metainfo=("$tree"/usr/share/metainfo/*.metainfo.xml)
shopt -u nullglob
expect "one AppStream metainfo file in /usr/share/metainfo, not ${#metainfo[@]}" \
  test ${#metainfo[@]} -eq 1
if [ ${#metainfo[@]} -eq 1 ]; then
  validation=$(appstreamcli validate --pedantic --no-net --no-color "${metainfo[0]}" 2>&1)
  expect "appstreamcli validate --pedantic passes and lists nothing:
$validation" test "$validation" = "✔ Validation was successful."
  id=$(sed -n 's|.*<id>\(.*\)</id>.*|\1|p' "${metainfo[0]}")
  expect "the metainfo file is named for its component, $id" \
    test "$(basename "${metainfo[0]}")" = "$id.metainfo.xml"
fi
compose_log=$(appstreamcli compose --no-net --no-color --origin=tarvo --prefix=/usr \
  --result-root="$out/compose" --hints-dir="$out/hints" "$tree" 2>&1)
expect "appstreamcli compose succeeds: $compose_log" grep -q '^Success!' <<<"$compose_log"
catalog=$(zcat "$out"/compose/usr/share/swcatalog/xml/tarvo.xml.gz 2>/dev/null)
expect "compose reports no hint: $(tail -n 3 "$out"/hints/tarvo.hints.yaml 2>&1)" \
  grep -qx '  Hints: \[\]' "$out"/hints/tarvo.hints.yaml
expect "the catalogue holds one component, a desktop application:
$catalog" test "$(grep -c '<component ' <<<"$catalog")" -eq 1 -a \
  "$(grep -c '<component type="desktop-application">' <<<"$catalog")" -eq 1
entries=$(cd "$tree/usr/share/applications" && printf '%s\n' *.desktop | sort)
launchables=$(sed -n 's|.*<launchable type="desktop-id">\(.*\)</launchable>|\1|p' <<<"$catalog" | sort)
expect "its launchables are the package's desktop entries ($(tr '\n' ' ' <<<"$entries")), not: $launchables" \
  test "$launchables" = "$entries"
for tag in name summary description project_license 'content_rating type="oars-1.1"'; do
  expect "the component has its $tag" grep -q "<$tag" <<<"$catalog"
done
for size in 64 128; do
  icon=$(sed -n "s|.*<icon type=\"cached\" width=\"$size\" height=\"$size\">\(.*\)</icon>|\1|p" \
    <<<"$catalog")
  file=$out/compose/usr/share/swcatalog/icons/tarvo/${size}x${size}/$icon
  expect "a ${size}x${size} icon in the catalogue: $(file -b "$file" 2>&1)" \
    grep -q "PNG image data, $size x $size" <<<"$(file -b "$file" 2>&1)"
done

expect_summary
