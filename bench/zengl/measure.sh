#!/bin/bash
# Runs zengl_bench's measurements on a private Xvfb server (so that no
# display is needed and no other server is disturbed), once per renderer.
#   bench/zengl/measure.sh BUILD_DIR [renderer...]     default: the library's choice
# Renderers are SDL's names (software, opengl, opengles2); "default" runs
# without SDL_RENDER_DRIVER, as the programs do. Each measurement gets a
# fresh server and is tried again (up to three times) if the server goes
# away under it.
set -uo pipefail
build=${1:?usage: measure.sh BUILD_DIR [renderer...]}
shift
bench=$build/bench/zengl_bench
renderers=("${@:-default}")

# Runs "$bench" "$@" on a new server; the idle measurement gets the
# server's pid as its last argument.
run_on_xvfb() {
  local fifo display status
  fifo=$(mktemp -u)
  mkfifo "$fifo"
  # Large enough for the 1600 x 900 window of the scaled measurement.
  Xvfb -displayfd 3 -screen 0 1920x1200x24 -nolisten tcp 3>"$fifo" 2>/dev/null &
  server=$!
  read -r -t 10 display <"$fifo"
  rm -f "$fifo"
  local args=("$@")
  if [ "${args[0]}" = idle ]; then
    args+=("$server")
  fi
  DISPLAY=:$display "$bench" "${args[@]}"
  status=$?
  kill "$server" 2>/dev/null
  wait "$server" 2>/dev/null
  return $status
}

measure() {
  for attempt in 1 2 3; do
    if run_on_xvfb "$@"; then
      return 0
    fi
    echo "(zengl_bench $1 failed, attempt $attempt)" >&2
  done
  return 1
}

for renderer in "${renderers[@]}"; do
  if [ "$renderer" = default ]; then
    unset SDL_RENDER_DRIVER
  else
    export SDL_RENDER_DRIVER=$renderer
  fi
  echo "=== renderer: $renderer (load average: $(cut -d' ' -f1-3 /proc/loadavg))"
  measure sprites "${SPRITE_SECONDS:-0.5}" "${SPRITE_ROUNDS:-6}"
  measure scaled "${SCALED_SECONDS:-1}" "${SCALED_ROUNDS:-6}"
  measure startup 9
  measure idle 10 0
  measure idle 10 "${BUSY_SPRITES:-300}"
done
