# shellcheck shell=bash
# A private Wine prefix for one run, shared by tools/test-windows.sh and the
# tick benchmark of tools/build-windows.sh. Sourced, not run.
#
#   wine_private_prefix DIR   points Wine at a new prefix in DIR/prefix and
#                             boots it: without the Mono and Gecko installers,
#                             without menu entries on the host for its
#                             shortcuts, with no display and no WINEPATH.
#                             Prints wineboot's log and exits on a failure.
#   wine_prefix_remove DIR    ends the prefix's server and removes DIR.

wine_private_prefix() {
  local dir=$1
  export WINEPREFIX=$dir/prefix
  export WINEDEBUG=-all
  export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
  unset WINEPATH DISPLAY WAYLAND_DISPLAY
  timeout 180 wineboot -i >"$dir/wineboot.log" 2>&1 || {
    cat "$dir/wineboot.log" >&2
    echo "== wine: wineboot failed or took over 180 s" >&2
    exit 1
  }
}

wine_prefix_remove() {
  timeout 20 wineserver -k >/dev/null 2>&1 || true
  rm -rf "$1"
}
