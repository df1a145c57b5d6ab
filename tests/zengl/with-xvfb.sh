#!/usr/bin/env bash
# Runs a command with DISPLAY set to a private Xvfb server of its own, which
# ends with it: the engine library's pixel tests on X11 and Mesa's OpenGL,
# the renderer the programs ship with, which SDL's offscreen driver cannot
# always make and cannot resize.
#   tests/zengl/with-xvfb.sh COMMAND [ARG...]
# The server is started with -noreset (it would otherwise reset, refusing
# connections meanwhile, each time its last client leaves) and the command
# starts only once it accepts connections (-displayfd writes the number
# then). Exits with the command's status, 1 when no server could start.
set -uo pipefail

dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
mkfifo "$dir/display"
Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 1280x1024x24 3>"$dir/display" \
  2>"$dir/xvfb.log" &
server=$!
stop_server() {
  kill "$server" 2>/dev/null
  wait "$server" 2>/dev/null
}

display=
read -r -t 20 display <"$dir/display"
if [ -z "$display" ]; then
  echo "with-xvfb.sh: Xvfb did not start:" >&2
  cat "$dir/xvfb.log" >&2
  stop_server
  exit 1
fi

DISPLAY=:$display "$@"
status=$?
stop_server
exit $status
