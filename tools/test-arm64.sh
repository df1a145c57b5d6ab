#!/usr/bin/env bash
# The arm64 build and its tests, on this amd64 machine:
#   1. the build's chroot (tools/lib/arm64-chroot.sh): Debian's cross
#      toolchain and the :arm64 libraries, which this machine's own packages
#      may not take as they are; made once in build-arm64/root;
#   2. in it, the game cross-built with its tests (build-arm64/tests, the
#      preset arm64) and the fast in-process suites run through qemu-user
#      (ctest --preset arm64);
#   3. in it, the package built twice for arm64, under umask 0002 and 0022,
#      and compared byte for byte, with its hardening and lintian
#      (tests/install/check_reproducible.sh);
#   4. that package installed with apt on a pristine arm64 Debian 12
#      (debootstrap, its programs run through qemu-user and binfmt-support;
#      made once in build-arm64/pristine-base and copied afresh each run),
#      where each launcher shows the play screen on an Xvfb server here
#      (tests/install/check_arm64_machine.sh).
# Needs root. Safe to run again: the chroot, the pristine system and the
# builds are kept in build-arm64/ and reused.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
started=$SECONDS
step() {
  echo "== arm64: $1 done in $((SECONDS - step_started)) s"
  step_started=$SECONDS
}
step_started=$SECONDS

if [ "$(id -u)" -ne 0 ]; then
  echo "== arm64: the chroots need root (chroot, mount, debootstrap)" >&2
  exit 1
fi
echo "== checking packages"
tools/install-deps.sh chroot
# qemu-user's handler for arm64 programs, with which the pristine system's
# programs run; binfmt-support registers it, on a machine without systemd
# once the kernel's binfmt_misc is mounted.
if ! mountpoint -q /proc/sys/fs/binfmt_misc; then
  mount -t binfmt_misc binfmt_misc /proc/sys/fs/binfmt_misc
fi
update-binfmts --enable qemu-aarch64 2>/dev/null || true
if ! grep -qx enabled /proc/sys/fs/binfmt_misc/qemu-aarch64 2>/dev/null; then
  echo "== arm64: qemu-user's binfmt handler for arm64 is not enabled" >&2
  exit 1
fi

# shellcheck source=lib/arm64-chroot.sh
source tools/lib/arm64-chroot.sh
trap arm64_chroot_leave EXIT
arm64_chroot_make
step "the build's chroot"
SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct 2>/dev/null || true)}

echo "== arm64: building the game and its tests (build-arm64/tests)"
jobs=${JOBS:-2}
arm64_chroot_run "source tools/lib/package-build.sh && bake_host_tools . build-arm64/host &&
  cmake --preset arm64 >/dev/null && cmake --build --preset arm64 -j $jobs"
step "the build"
echo "== arm64: the fast suites through qemu-user"
arm64_chroot_run "ctest --preset arm64 -j $jobs"
step "the tests"

echo "== arm64: the package, twice, compared (tests/install/check_reproducible.sh)"
deb=build-arm64/tarvo_arm64.deb
rm -f "$deb"
arm64_chroot_run "bash tests/install/check_reproducible.sh . arm64 $deb"
step "the reproducible package"

echo "== arm64: the package on a pristine arm64 Debian 12"
pristine=build-arm64/pristine-base
if [ ! -f "$pristine/.made" ]; then
  rm -rf "$pristine"
  mirror=$(awk '/^URIs:/ { print $2; exit }' /etc/apt/sources.list.d/debian.sources 2>/dev/null)
  echo "== arm64: debootstrap of a minimal arm64 Debian 12 ($pristine)"
  if ! debootstrap --arch=arm64 --variant=minbase bookworm "$pristine" \
    "${mirror:-http://deb.debian.org/debian}" >build-arm64/pristine-base.log 2>&1; then
    echo "== arm64: debootstrap failed; its log is build-arm64/pristine-base.log" >&2
    exit 1
  fi
  touch "$pristine/.made"
fi
bash tests/install/check_arm64_machine.sh "$deb" "$pristine" build-arm64/machine
step "the pristine machine"
echo "== arm64: all passed in $((SECONDS - started)) s"
