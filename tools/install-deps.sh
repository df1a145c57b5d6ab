#!/usr/bin/env bash
# Installs the Debian packages the project needs, and only those missing.
#
#   tools/install-deps.sh build   compilers, CMake, the libraries, the data tools
#   tools/install-deps.sh run     build, plus Xvfb and a screenshot tool for machines without a display
#   tools/install-deps.sh test    run, plus GoogleTest, Google Benchmark, clang for fuzzing, xdotool,
#                                 xprop, the shell scripts' linter and the Debian packaging tools the
#                                 install and package tests use
#   tools/install-deps.sh package build, plus the tools that make and check the .deb
#   tools/install-deps.sh windows build, plus the MinGW-w64 cross compilers, Wine, GoogleTest's
#                                 sources, the icon and installer tools (icoutils, NSIS) and what
#                                 the tests under Wine need (tools/build-windows.sh)
#   tools/install-deps.sh web     build, plus emscripten, Node.js with npm and Chromium: the pages and
#                                 their tests in a headless browser (tools/build-web.sh, tools/test-web.sh)
#   tools/install-deps.sh arm64   package, plus Debian's cross toolchain for arm64, qemu-user and the
#                                 :arm64 libraries the game and its tests link: the arm64 build itself.
#                                 Refuses, changing nothing, where those libraries would upgrade or
#                                 remove any of this machine's own packages (tools/package.sh --arch
#                                 arm64 then builds in a chroot of its own, tools/lib/arm64-chroot.sh)
#   tools/install-deps.sh chroot  debootstrap, qemu-user with binfmt-support, Xvfb: what makes the arm64
#                                 build's chroot and the pristine arm64 machine of tools/test-arm64.sh
#   tools/install-deps.sh --list SET   prints the set's packages, one a line, and installs nothing
#
# Safe to run again: it asks apt only for what dpkg does not list as installed.
# tools/test.sh records every program its build and tests start and checks
# that each comes from a package of the `test` set (tools/lib/exec-trace.sh):
# a program that is only here because something else installed it fails
# there, not on a newcomer's machine.
set -euo pipefail

build_packages=(
  build-essential cmake ninja-build pkg-config
  libbox2d-dev libsdl2-dev libsdl2-image-dev
  libfreetype-dev libcairo2-dev fonts-dejavu-core
)
run_packages=(xvfb xauth imagemagick)
# cpack's DEB generator runs `file` to find the binaries whose libraries
# dpkg-shlibdeps turns into dependencies; git gives the package's files
# their time, and the reproducibility test runs lintian on the package.
# strace records the programs the tests start. SDL's message box on X11
# draws with a core X font, which Xvfb has only from xfonts-base: without
# it the box fails to open. xprop (x11-utils) reads a window's icon back
# and sets the desktop's scale (Xft.dpi) for the end-to-end tests. A test
# runs shellcheck on every shell script.
test_packages=(
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev xdotool x11-utils libx11-dev
  dpkg-dev file desktop-file-utils strace xfonts-base
  lintian git shellcheck appstream appstream-compose
)
# The package's files carry the time of the last commit, which git reads.
# appstreamcli validates the software centres' metadata.
package_packages=(dpkg-dev file desktop-file-utils lintian git appstream)
# The posix thread model: with the win32 one std::mutex and std::thread do
# not compile. Mesa's DRI drivers are only a Recommends of Wine's libraries,
# but without them every accelerated renderer fails under Wine. dpkg-dev
# unpacks the Debian source packages of SDL2, SDL2_image and Box2D.
# icoutils packs the icon's pictures into the .ico the executables carry;
# nsis makes the installer.
windows_packages=(
  gcc-mingw-w64-x86-64-posix g++-mingw-w64-x86-64-posix mingw-w64-tools binutils-mingw-w64-x86-64
  wine wine64 libgl1-mesa-dri dpkg-dev googletest libgtest-dev libgmock-dev
  xvfb xauth xdotool icoutils nsis
)

# Emscripten uses Debian's own toolchain and system libraries (no ports,
# nothing downloaded). dpkg-dev unpacks the source packages. Node.js and npm
# are asked for only when the machine has no `node` and `npm` of its own:
# Debian's npm cannot be installed beside another vendor's Node.js.
web_packages=(emscripten chromium dpkg-dev python3)
command -v node >/dev/null 2>&1 || web_packages+=(nodejs)
command -v npm >/dev/null 2>&1 || web_packages+=(npm)

# The arm64 build: the cross compilers, qemu-user to run its tests, and the
# libraries for arm64 beside this machine's own (Debian's multiarch).
arm64_packages=(
  crossbuild-essential-arm64 qemu-user-static
  libbox2d-dev:arm64 libsdl2-dev:arm64 libsdl2-image-dev:arm64
  libgtest-dev:arm64 libgmock-dev:arm64
)
# Making chroots: an amd64 one for the arm64 build, an arm64 one (run
# through qemu-user, which binfmt-support registers) to install the arm64
# package in; the programs there show their windows on an Xvfb server here.
chroot_packages=(debootstrap qemu-user-static binfmt-support xvfb xauth imagemagick)

list_only=false
if [ "${1:-}" = --list ]; then
  list_only=true
  shift
fi

case "${1:-}" in
  build) wanted=("${build_packages[@]}") ;;
  run) wanted=("${build_packages[@]}" "${run_packages[@]}") ;;
  test) wanted=("${build_packages[@]}" "${run_packages[@]}" "${test_packages[@]}") ;;
  package) wanted=("${build_packages[@]}" "${package_packages[@]}") ;;
  windows) wanted=("${build_packages[@]}" "${windows_packages[@]}") ;;
  web) wanted=("${build_packages[@]}" "${web_packages[@]}") ;;
  arm64) wanted=("${build_packages[@]}" "${package_packages[@]}" "${arm64_packages[@]}") ;;
  chroot) wanted=("${chroot_packages[@]}") ;;
  *)
    echo "usage: $0 [--list] build|run|test|package|windows|web|arm64|chroot" >&2
    exit 2
    ;;
esac

if $list_only; then
  printf '%s\n' "${wanted[@]}"
  exit 0
fi

missing=()
for package in "${wanted[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "== packages: all ${#wanted[@]} needed for '$1' are installed"
  exit 0
fi

sudo=()
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null 2>&1; then
    echo "== packages missing and no sudo to install them as $(id -un): ${missing[*]}" >&2
    exit 1
  fi
  sudo=(sudo)
fi

export DEBIAN_FRONTEND=noninteractive
# Packages for another architecture need it known to dpkg first. Where they
# would upgrade or remove a package of this machine (its packages lag the
# archive, say, and a library for arm64 must have the same version as the
# machine's own), nothing is installed and the architecture is taken back.
added_architecture=
if [ "$1" = arm64 ] && ! dpkg --print-foreign-architectures | grep -qx arm64; then
  "${sudo[@]}" dpkg --add-architecture arm64
  added_architecture=arm64
fi
"${sudo[@]}" apt-get update -q
if [ "$1" = arm64 ]; then
  # "Inst NAME [VERSION] ..." upgrades an installed package, "Remv" removes one.
  changed=$(apt-get -s install --no-install-recommends "${missing[@]}" |
    awk '/^Remv / || (/^Inst / && $3 ~ /^\[/) { print $2 }')
  if [ -n "$changed" ]; then
    if [ -n "$added_architecture" ]; then
      "${sudo[@]}" dpkg --remove-architecture arm64
      "${sudo[@]}" apt-get update -q
    fi
    echo "== packages: the :arm64 libraries would change $(wc -l <<<"$changed") of this machine's" \
      "packages ($(head -5 <<<"$changed" | tr '\n' ' ')...); nothing installed." \
      "tools/package.sh --arch arm64 builds in a chroot of its own instead" >&2
    exit 1
  fi
fi
echo "== packages: installing ${missing[*]}"
"${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
