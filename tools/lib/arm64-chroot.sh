# shellcheck shell=bash
# The chroot the arm64 build runs in: a minimal Debian 12 for this machine
# (debootstrap), brought up to date, with arm64 added as a second
# architecture and `tools/install-deps.sh arm64` installed in it: Debian's
# cross toolchain and the :arm64 libraries. The libraries for arm64 must
# have the very versions of the same libraries for amd64 beside them; a
# machine whose packages lag the archive cannot take them without
# upgrading its own (libc6 among them), and the build machine's packages
# are not the build's to change. The chroot is made once, in
# build-arm64/root, and made again when the package sets of
# tools/install-deps.sh change. The project's tree is mounted in it at the
# same path as here, so that a path means the same inside and out. Sourced, not run; needs root. The caller sets `root` (the project's
# folder) and calls arm64_chroot_leave on exit.

arm64_chroot=${root:?}/build-arm64/root
arm64_chroot_mounts=()

# What makes a chroot current: the release and the packages it holds.
arm64_chroot_key() {
  {
    echo bookworm
    "$root/tools/install-deps.sh" --list arm64
  } | sha256sum | cut -c1-16
}

# arm64_chroot_mount: the kernel's file systems and the project's tree in
# the chroot, once; arm64_chroot_leave takes them away again.
arm64_chroot_mount() {
  [ ${#arm64_chroot_mounts[@]} -eq 0 ] || return 0
  local fs
  for fs in proc sys dev; do
    mountpoint -q "$arm64_chroot/$fs" || mount --bind "/$fs" "$arm64_chroot/$fs"
    arm64_chroot_mounts+=("$arm64_chroot/$fs")
  done
  # The chroot shares this machine's network, and so the abstract sockets
  # X servers listen on; their socket files go with them, so that a test
  # that looks for a display no server answers finds one here too.
  if [ -d /tmp/.X11-unix ]; then
    mkdir -p "$arm64_chroot/tmp/.X11-unix"
    mountpoint -q "$arm64_chroot/tmp/.X11-unix" || mount --bind /tmp/.X11-unix "$arm64_chroot/tmp/.X11-unix"
    arm64_chroot_mounts+=("$arm64_chroot/tmp/.X11-unix")
  fi
  mkdir -p "$arm64_chroot$root"
  mountpoint -q "$arm64_chroot$root" || mount --bind "$root" "$arm64_chroot$root"
  arm64_chroot_mounts+=("$arm64_chroot$root")
}

arm64_chroot_leave() {
  local mount
  for mount in "${arm64_chroot_mounts[@]}"; do
    umount -l "$mount" 2>/dev/null || true
  done
  arm64_chroot_mounts=()
}

# arm64_chroot_run COMMAND: runs the shell command as root in the chroot, in
# the project's tree, with a bare environment, JOBS and SOURCE_DATE_EPOCH
# when set here, and TARVO_IN_ARM64_CHROOT, which tells the project's
# scripts that they run in it.
arm64_chroot_run() {
  arm64_chroot_mount
  local env=(HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin
    LANG=C.UTF-8 JOBS="${JOBS:-2}" TARVO_IN_ARM64_CHROOT=1)
  [ -z "${SOURCE_DATE_EPOCH:-}" ] || env+=(SOURCE_DATE_EPOCH="$SOURCE_DATE_EPOCH")
  chroot "$arm64_chroot" env -i "${env[@]}" bash -c "cd '$root' && $1"
}

# arm64_chroot_make: makes the chroot, or checks that the one there is
# current. Fails with the log's name when debootstrap or apt fails.
arm64_chroot_make() {
  if [ "$(id -u)" -ne 0 ]; then
    echo "== arm64: making the build's chroot needs root (chroot, mount, debootstrap)" >&2
    return 1
  fi
  local key log=$root/build-arm64/chroot.log
  key=$(arm64_chroot_key)
  if [ -f "$arm64_chroot/.made" ] && [ "$(cat "$arm64_chroot/.made")" = "$key" ]; then
    echo "== arm64: the build's chroot is current (build-arm64/root)"
    return 0
  fi
  arm64_chroot_leave
  rm -rf "$arm64_chroot"
  mkdir -p "$arm64_chroot"
  local mirror started=$SECONDS
  mirror=$(awk '/^URIs:/ { print $2; exit }' /etc/apt/sources.list.d/debian.sources 2>/dev/null)
  echo "== arm64: making the build's chroot (build-arm64/root, debootstrap from ${mirror:-deb.debian.org})"
  if ! debootstrap --variant=minbase bookworm "$arm64_chroot" "${mirror:-http://deb.debian.org/debian}" \
    >"$log" 2>&1; then
    echo "== arm64: debootstrap failed; its log is $log" >&2
    return 1
  fi
  # The machine's own sources (the updates and security suites too), so
  # that the chroot's packages are the archive's newest.
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    cp /etc/apt/sources.list.d/debian.sources "$arm64_chroot/etc/apt/sources.list.d/"
    rm -f "$arm64_chroot/etc/apt/sources.list"
  fi
  if ! arm64_chroot_run 'export DEBIAN_FRONTEND=noninteractive &&
      apt-get update -q && apt-get dist-upgrade -y -q && tools/install-deps.sh arm64' >>"$log" 2>&1; then
    echo "== arm64: installing the build's packages in the chroot failed; its log is $log" >&2
    return 1
  fi
  echo "$key" >"$arm64_chroot/.made"
  echo "== arm64: chroot made in $((SECONDS - started)) s"
}
