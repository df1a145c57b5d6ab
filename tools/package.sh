#!/usr/bin/env bash
# Builds the game's Debian package and checks it: desktop-file-validate on
# its desktop entries, appstreamcli's pedantic validation of its AppStream
# metadata, then lintian, pedantic, which fails the run on any tag it lists.
# The binaries are built with Debian's hardening flags, and the package is
# the same byte for byte whenever and wherever the same commit is built
# (tools/lib/package-build.sh).
#
#   tools/package.sh                build-package/tarvo_<version>_amd64.deb, for this machine
#   tools/package.sh --arch arm64   build-arm64/package/tarvo_<version>_arm64.deb, cross-built
#                                   with Debian's cross toolchain in a chroot made for it
#                                   (build-arm64/root, tools/lib/arm64-chroot.sh; needs root):
#                                   this machine's own packages stay as they are
#
# Installs what it needs when missing (the build packages, dpkg-dev, file,
# desktop-file-utils, lintian, appstream; for arm64 debootstrap here and the
# cross toolchain in the chroot).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

arch=$(dpkg --print-architecture)
case "${1:-}" in
  "") ;;
  --arch)
    arch=${2:-}
    [ "$arch" = "$(dpkg --print-architecture)" ] || [ "$arch" = arm64 ] || {
      echo "usage: $0 [--arch arm64]" >&2
      exit 2
    }
    ;;
  *)
    echo "usage: $0 [--arch arm64]" >&2
    exit 2
    ;;
esac

if [ "$arch" = arm64 ] && [ -z "${TARVO_IN_ARM64_CHROOT:-}" ]; then
  echo "== checking packages (the chroot's makers)"
  tools/install-deps.sh chroot
  # shellcheck source=lib/arm64-chroot.sh
  source tools/lib/arm64-chroot.sh
  trap arm64_chroot_leave EXIT
  arm64_chroot_make
  # The package's time is the last commit's, which git knows here.
  SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct 2>/dev/null || true)}
  arm64_chroot_run "tools/package.sh --arch arm64"
  exit
fi

echo "== checking packages"
if [ "$arch" = arm64 ]; then
  tools/install-deps.sh arm64
else
  tools/install-deps.sh package
fi

# A folder of its own: what ships is built hardened and without the tests
# and benchmarks, whatever build/ holds.
# shellcheck source=lib/package-build.sh
source tools/lib/package-build.sh
if [ "$arch" = arm64 ]; then
  bake_host_tools . build-arm64/host
  build_package . build-arm64/package arm64-package
else
  build_package . build-package
fi
deb=$PACKAGE_DEB

echo "== checking its desktop entries and AppStream metadata"
unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb -x "$deb" "$unpacked"
for entry in "$unpacked"/usr/share/applications/*.desktop; do
  desktop-file-validate "$entry"
  echo "$(basename "$entry"): valid"
done
appstreamcli validate --pedantic --no-net "$unpacked"/usr/share/metainfo/*.metainfo.xml

echo "== lintian"
lintian --display-info --pedantic --fail-on error,warning,info,pedantic "$deb"

echo "== made $deb; install it with:"
echo "   sudo apt-get install ./$deb"
