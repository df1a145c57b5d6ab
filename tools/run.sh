#!/usr/bin/env bash
# Builds the programs and starts one of them from build/bin.
#
#   tools/run.sh [proto_a|proto_b|proto_c]     default proto_a
#
# Without a display (no DISPLAY) the program runs for a few seconds under a
# private Xvfb server; a screenshot is saved as build/<program>.png and the
# program is ended with SIGTERM, as closing its window would.
set -euo pipefail

program=${1:-proto_a}
case "$program" in
  proto_a | proto_b | proto_c) ;;
  *)
    echo "usage: $0 [proto_a|proto_b|proto_c]" >&2
    exit 2
    ;;
esac

root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

echo "== checking packages"
tools/install-deps.sh run

# The run set has no GoogleTest: a new build/ leaves the tests out, one that
# tools/test.sh made keeps them (only the program is built here).
# shellcheck source=lib/build-folder.sh
source tools/lib/build-folder.sh
configure_build build TARVO_TESTS=OFF TARVO_BENCH=OFF
echo "== building $program, libZenGL.so and Data/"
cmake --build build --target "$program" zengl tarvo_data

cd build/bin
if [ -n "${DISPLAY:-}" ]; then
  echo "== starting build/bin/$program"
  exec "./$program"
fi

seconds=${RUN_SECONDS:-5}
shot="$root/build/$program.png"
echo "== no display: running $program under Xvfb for $seconds seconds"
# The inner script's $1, $2, $3 are its own arguments.
# shellcheck disable=SC2016
xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
  "./$1" &
  pid=$!
  sleep "$2"
  import -window root "$3"
  kill -TERM "$pid"
  wait "$pid"
' run "$program" "$seconds" "$shot"
echo "== $program ended; screenshot: build/$program.png"
