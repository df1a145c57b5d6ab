#!/usr/bin/env bash
# Builds everything and runs every test: the unit and program tests on the
# test engine, the engine library's headless tests, the font decoder's
# fuzzing (30 seconds), the end-to-end tests under Xvfb, and then the whole
# suite again built with AddressSanitizer and UndefinedBehaviorSanitizer.
# Every program the first build and its tests start must come from a
# package that tools/install-deps.sh installs for this script.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
jobs=${JOBS:-2}

echo "== checking packages"
tools/install-deps.sh test
# shellcheck source=lib/exec-trace.sh
source tools/lib/exec-trace.sh

mkdir -p build
trace=build/programs-started.log
rm -f "$trace"
# build/ is shared with tools/run.sh and tools/screenshots.sh.
exec_trace "$trace" bash -c 'source tools/lib/build-folder.sh && configure_build build TARVO_TESTS=ON TARVO_BENCH=ON'
echo "== build/: building"
exec_trace "$trace" cmake --build build -j "$jobs"
echo "== build/: running the tests"
# LeakSanitizer cannot run under a tracer, so the fuzzing (a libFuzzer
# program with leak checking) runs untraced, after the others.
exec_trace "$trace" ctest --preset release -j "$jobs"
ctest --test-dir build --output-on-failure -L fuzz
echo "== build/: checking where the programs the build and the tests started come from"
exec_trace_check test "$trace"

echo "== build-asan/ (AddressSanitizer, UndefinedBehaviorSanitizer): configuring and building"
cmake --preset sanitized >/dev/null
cmake --build --preset sanitized -j "$jobs"
echo "== build-asan/: running the tests (the fuzzing already ran sanitized)"
# The sanitizers' options are the test preset's.
ctest --preset sanitized -j "$jobs"

echo "== all tests passed"
