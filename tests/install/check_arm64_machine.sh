#!/usr/bin/env bash
# The arm64 package on a pristine arm64 Debian 12, as a player installs it:
# a copy of a minimal arm64 system (debootstrap), its programs run through
# qemu-user (binfmt-support), takes the package with apt, which brings the
# run-time libraries it depends on; then each launcher, started there from a
# working directory that has nothing to do with the game, shows the play
# screen on an Xvfb server of this machine and ends with status 0 on
# SIGTERM. Every wait polls up to a deadline: under qemu a program starts
# many times slower than on arm64 hardware.
#
#   check_arm64_machine.sh <package.deb> <pristine arm64 root> <work folder>
#
# The pristine root is only copied, never changed; the copy, the
# screenshots (<program>.png) and apt's log are left in the work folder.
# Needs root (chroot, mount), Xvfb, ImageMagick.
set -uo pipefail
deb=$(realpath "$1")
pristine=$2
work=$3

# expect DESCRIPTION COMMAND... and expect_summary.
# shellcheck source=../support/expect.sh
source "$(dirname "$0")/../support/expect.sh"

rm -rf "$work"
mkdir -p "$work"
machine=$work/root
mounts=()
xvfb_pid=
cleanup() {
  [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null
  local mount
  for mount in "${mounts[@]}"; do umount -l "$mount" 2>/dev/null; done
}
trap cleanup EXIT

echo "== a fresh arm64 machine: a copy of $pristine"
cp -a "$pristine" "$machine" || exit 1
for fs in proc sys dev; do
  mount --bind "/$fs" "$machine/$fs" && mounts+=("$machine/$fs")
done
# This machine's mirrors, the updates and security suites among them.
if [ -f /etc/apt/sources.list.d/debian.sources ]; then
  cp /etc/apt/sources.list.d/debian.sources "$machine/etc/apt/sources.list.d/"
  rm -f "$machine/etc/apt/sources.list"
fi
in_machine() {
  chroot "$machine" env -i HOME=/root PATH=/usr/local/bin:/usr/bin:/bin:/usr/sbin:/sbin \
    LANG=C.UTF-8 DEBIAN_FRONTEND=noninteractive "$@"
}
expect "the machine runs arm64 programs: $(in_machine uname -m 2>&1)" \
  test "$(in_machine uname -m 2>&1)" = aarch64

echo "== apt-get install ./$(basename "$deb") (through qemu-user)"
cp "$deb" "$machine/tmp/"
started=$SECONDS
in_machine apt-get update -q >"$work/apt.log" 2>&1 &&
  in_machine apt-get install -y -q --no-install-recommends "/tmp/$(basename "$deb")" >>"$work/apt.log" 2>&1
status=$?
echo "   status $status in $((SECONDS - started)) s; the log is $work/apt.log"
expect "apt installed the package and what it depends on: $(tail -n 5 "$work/apt.log")" \
  test "$status" -eq 0
# shellcheck disable=SC2016  # dpkg-query's field name, not the shell's
expect "dpkg lists tarvo as installed" \
  grep -q 'install ok installed' <<<"$(in_machine dpkg-query -W -f='${Status}' tarvo 2>&1)"

# The X server: 1024 x 768, as the windows fill it. The programs in the
# chroot reach it through its abstract socket, which a chroot shares.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$work/display" \
  >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
deadline=$((SECONDS + 30))
until [ -s "$work/display" ] || [ $SECONDS -ge $deadline ]; do sleep 0.1; done
display=:$(tr -d '\n' <"$work/display")
expect "Xvfb gave a display number: $(cat "$work/xvfb.log")" test "$display" != ":"

# region_mean SHOT X Y W H: the rectangle's mean grey, 0 to 255.
region_mean() {
  convert "$1" -crop "$4x$5+$2+$3" +repage -colorspace Gray -format '%[fx:round(mean*255)]' info:
}
# region_bright SHOT X Y W H: how many of its pixels are brighter than mid-grey.
region_bright() {
  convert "$1" -crop "$4x$5+$2+$3" +repage -colorspace Gray -threshold 50% \
    -format '%[fx:round(mean*w*h)]' info:
}
# The play screen, drawn with Data/'s pictures and font: the floor (the
# crate picture stretched along y 492..508), the head-up display's text at
# the top left, and nothing below the floor.
shows_play_screen() {
  local shot=$1 floor text below
  import -display "$display" -window root "$shot" 2>/dev/null || return 1
  floor=$(region_mean "$shot" 100 494 800 10) || return 1
  text=$(region_bright "$shot" 0 0 300 70) || return 1
  below=$(region_mean "$shot" 0 600 1024 160) || return 1
  last_look="floor $floor, $text bright pixels of text, below the floor $below"
  [ "$floor" -gt 40 ] && [ "$text" -gt 100 ] && [ "$below" -lt 5 ]
}

mkdir -p "$machine/home/player"
for launcher in tarvo-proto-a tarvo-proto-b tarvo-proto-c; do
  program=proto_${launcher##*-}
  echo "== $launcher"
  # Its desktop entry's Exec line, looked up on the PATH as a desktop would.
  exec_line=$(sed -n 's/^Exec=//p' "$machine/usr/share/applications/$launcher.desktop")
  expect "$launcher's desktop entry starts it" test "$exec_line" = "$launcher"
  chroot "$machine" env -i HOME=/home/player PATH=/usr/local/bin:/usr/bin:/bin:/usr/games \
    DISPLAY="$display" bash -c "cd /home/player && exec $launcher" \
    >"$work/$program.out" 2>&1 &
  pid=$!
  started=$SECONDS
  deadline=$((SECONDS + 180))
  last_look="no screenshot"
  shown=false
  while [ $SECONDS -lt $deadline ] && kill -0 "$pid" 2>/dev/null; do
    if shows_play_screen "$work/$program.png"; then
      shown=true
      break
    fi
    sleep 0.5
  done
  echo "   play screen after $((SECONDS - started)) s: $shown ($last_look)"
  expect "$launcher shows the play screen ($last_look); it wrote: $(cat "$work/$program.out")" $shown
  # The launcher has become the arm64 program, which qemu-user runs, in the
  # installed folder.
  command_line=$(tr '\0' ' ' <"/proc/$pid/cmdline" 2>&1)
  expect "the process is qemu-user running $program: $command_line" \
    grep -Eq "^[^ ]*(qemu-aarch64|aarch64-binfmt)[^ ]* ([^ ]*/)?$program " <<<"$command_line"
  expect "it runs in /usr/lib/games/tarvo: $(readlink "/proc/$pid/cwd" 2>&1)" \
    test "$(readlink "/proc/$pid/cwd" 2>&1)" = "$(realpath "$machine/usr/lib/games/tarvo")"
  kill -TERM "$pid" 2>/dev/null
  status=
  deadline=$((SECONDS + 60))
  while [ $SECONDS -lt $deadline ] && kill -0 "$pid" 2>/dev/null; do sleep 0.2; done
  if kill -0 "$pid" 2>/dev/null; then
    kill -KILL "$pid"
    status=killed
  fi
  wait "$pid"
  status=${status:-$?}
  expect "$launcher ends with status 0 on SIGTERM, not $status" test "$status" = 0
done

expect_summary
