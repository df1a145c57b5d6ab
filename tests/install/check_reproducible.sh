#!/usr/bin/env bash
# The shipped package, built as tools/package.sh builds it
# (tools/lib/package-build.sh), twice from one source tree: in two folders of
# different names and depths, the second configured and built after the
# first is done. Then:
# - the two .deb files are the same byte for byte, though the first is built
#   under umask 0002 and the second under 0022; where they differ, the
#   files that differ are named, with what readelf and strings show of the
#   difference in a binary;
# - no file of the package names the source or a build folder;
# - the programs and libZenGL.so are hardened: bound at start-up (BIND_NOW)
#   with read-only relocations (GNU_RELRO), the programs position
#   independent (PIE), the stack protector and fortified functions in use,
#   and no .comment section;
# - lintian, pedantic and with its notes shown, lists nothing.
#
#   check_reproducible.sh <source dir> [arm64 [KEEP]]
#
# With arm64, the packages are cross-built for arm64 (the preset
# arm64-package, in the chroot of tools/test-arm64.sh), and the first is
# kept as KEEP when given.
set -uo pipefail
source_dir=$(cd "$1" && pwd)
arch=${2:-}
keep_deb=${3:-}
preset=package
[ "$arch" != arm64 ] || preset=arm64-package

work=$(mktemp -d "${TMPDIR:-/tmp}/tarvo-reproducible.XXXXXX")
keep=false
trap '$keep || rm -rf "$work"' EXIT
# shellcheck source=../../tools/lib/package-build.sh
source "$source_dir/tools/lib/package-build.sh"

# build NAME FOLDER UMASK: the package built in FOLDER under UMASK, copied
# to $work/NAME.deb; the build's output goes to a log shown only when the
# build fails.
build() {
  local log=$work/$1.log started=$SECONDS
  if ! (umask "$3" && build_package "$source_dir" "$2" "$preset" && cp "$PACKAGE_DEB" "$work/$1.deb") \
    >"$log" 2>&1; then
    cat "$log"
    echo "FAILED: the $1 build did not make a package"
    exit 1
  fi
  echo "the $1 package built in $2 under umask $3 ($((SECONDS - started)) s)"
}
# The usual umask and the one of a system with a group per user, which
# leaves every folder and file the build makes writable by the group.
if [ "$arch" = arm64 ] && ! bake_host_tools "$source_dir" "$source_dir/build-arm64/host" >"$work/host.log" 2>&1; then
  cat "$work/host.log"
  echo "FAILED: no native Data/ and artgen for the arm64 builds"
  exit 1
fi
build first "$work/a" 0002
build second "$work/another/folder-for-the-second-build" 0022
first=$work/first.deb
second=$work/second.deb
[ -z "$keep_deb" ] || cp "$first" "$keep_deb"

# expect DESCRIPTION COMMAND... and expect_summary.
# shellcheck source=../support/expect.sh
source "$(dirname "$0")/../support/expect.sh"

# Every file of a package's two archives with its sha256, and each archive
# entry's mode, owner, size and time, for showing what differs.
unpack() {
  mkdir -p "$work/$1"
  dpkg-deb -R "$2" "$work/$1/tree"
  (cd "$work/$1/tree" && find . -type f -print0 | sort -z | xargs -0 sha256sum) >"$work/$1/sums"
  {
    ar tv "$2"
    dpkg-deb --ctrl-tarfile "$2" | tar -tv --full-time
    dpkg-deb --fsys-tarfile "$2" | tar -tv --full-time
  } >"$work/$1/entries"
}
unpack one "$first"
unpack two "$second"

show_difference() {
  echo "the packages differ in $(cmp -l "$first" "$second" 2>/dev/null | wc -l) bytes" \
    "(sizes $(stat -c %s "$first") and $(stat -c %s "$second"))"
  echo "-- archive entries (mode, owner, size, time):"
  diff "$work/one/entries" "$work/two/entries"
  echo "-- files whose contents differ:"
  local file
  while read -r file; do
    echo "$file"
    if [ "$(head -c 4 "$work/one/tree/$file")" = $'\x7fELF' ]; then
      diff <(readelf -SW "$work/one/tree/$file" | awk '{ $1 = ""; print }') \
        <(readelf -SW "$work/two/tree/$file" | awk '{ $1 = ""; print }') | head -20
      diff <(strings -a -n 8 "$work/one/tree/$file") <(strings -a -n 8 "$work/two/tree/$file") |
        head -20
    elif [ "$(file -b --mime-encoding "$work/one/tree/$file")" = binary ]; then
      # file(1) tells a gzip's stored name and time, a picture's size.
      echo "  first:  $(file -b "$work/one/tree/$file")"
      echo "  second: $(file -b "$work/two/tree/$file")"
    else
      diff "$work/one/tree/$file" "$work/two/tree/$file" | head -20
    fi
  done < <(diff "$work/one/sums" "$work/two/sums" | sed -n 's/^< [0-9a-f]*  \.\///p')
}
expect "two builds make the same package" cmp -s "$first" "$second"
if ! cmp -s "$first" "$second"; then
  show_difference
  keep=true
  echo "both packages and their unpacked trees are kept in $work"
fi

# A folder's path anywhere in the package: a file name compiled in, or an
# rpath.
for folder in "$source_dir" "$work"; do
  named=$(grep -rlF -- "$folder" "$work/one/tree" | sed "s|^$work/one/tree/||")
  expect "no file of the package names $folder; these do: $named" test -z "$named"
done

pkgdir=$work/one/tree/usr/lib/games/tarvo
hardened() {
  local file=$1 kind=$2 header dynamic
  header=$(readelf -hW "$file") && dynamic=$(readelf -dW "$file") || return 1
  grep -q 'BIND_NOW' <<<"$dynamic" || { echo "$file: no BIND_NOW" && return 1; }
  grep -Eq 'FLAGS_1.*\bNOW\b' <<<"$dynamic" || { echo "$file: no FLAGS_1 NOW" && return 1; }
  readelf -lW "$file" | grep -q 'GNU_RELRO' || { echo "$file: no GNU_RELRO" && return 1; }
  grep -Eq 'Type: +DYN' <<<"$header" || { echo "$file: not ET_DYN" && return 1; }
  if [ "$kind" = program ]; then
    grep -Eq 'FLAGS_1.*\bPIE\b' <<<"$dynamic" || { echo "$file: no DF_1_PIE" && return 1; }
  fi
  if grep -Eq 'R(UN)?PATH' <<<"$dynamic"; then
    echo "$file: $(grep -E 'R(UN)?PATH' <<<"$dynamic")"
    return 1
  fi
  local symbols
  symbols=$(readelf --dyn-syms -W "$file")
  grep -q ' __stack_chk_fail' <<<"$symbols" || { echo "$file: no stack protector" && return 1; }
  grep -Eq ' __[a-z0-9_]+_chk(@|$)' <<<"$(grep -v __stack_chk_fail <<<"$symbols")" ||
    { echo "$file: no fortified function" && return 1; }
  if readelf -SW "$file" | grep -Eq ' \.comment | \.note '; then
    echo "$file: keeps $(readelf -SW "$file" | grep -Eo ' \.(comment|note) ' | tr -d ' ' | tr '\n' ' ')"
    return 1
  fi
}
machine=X86-64
[ "$arch" != arm64 ] || machine=AArch64
expect "the package is for ${arch:-amd64}: $(dpkg-deb --field "$first" Architecture)" \
  test "$(dpkg-deb --field "$first" Architecture)" = "${arch:-amd64}"
for program in proto_a proto_b proto_c; do
  expect "$program is built for $machine" \
    grep -Eq "Machine: .*\b$machine\$" <<<"$(readelf -hW "$pkgdir/$program")"
  expect "$program is hardened" hardened "$pkgdir/$program" program
done
expect "libZenGL.so is hardened" hardened "$pkgdir/libZenGL.so" library

lintian_out=$(lintian --display-info --pedantic "$first" 2>"$work/lintian.err")
lintian_status=$?
expect "lintian ran (status $lintian_status): $(cat "$work/lintian.err")" test "$lintian_status" -eq 0
expect "lintian lists nothing; it lists:
$lintian_out" test -z "$lintian_out"

expect_summary
