#!/bin/bash
# Runs long_game_bench (bench/long_game.cpp) on a private Xvfb server, in
# the build's bin/ folder, where the programs find libZenGL.so and Data/.
#   bench/long_game.sh BUILD_DIR [program [seconds [N...]]]
set -euo pipefail
build=$(cd "${1:?usage: long_game.sh BUILD_DIR [program [seconds [N...]]]}" && pwd)
shift
bench=$build/bench/long_game_bench

# A display number of its own, clear of the low ones other programs and
# tests on the machine take (a server there may be ended under it).
display=60
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do
  display=$((display + 1))
done
# Larger than the window, so that it opens at the canvas size.
Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp 2>/dev/null &
server=$!
trap 'kill "$server" 2>/dev/null; wait "$server" 2>/dev/null' EXIT
for _ in $(seq 100); do
  [ -e "/tmp/.X11-unix/X$display" ] && break
  sleep 0.1
done
echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
cd "$build/bin"
DISPLAY=:$display "$bench" "$@"
