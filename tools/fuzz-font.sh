#!/bin/sh
# Fuzzes the font decoder (zfi_decode) with libFuzzer for a bounded time and
# fails on any crash, leak, sanitizer report or broken invariant.
#
#   tools/fuzz-font.sh [seconds]        default 30, or $FUZZ_SECONDS
#
# Configures its own clang build directory ($FUZZ_BUILD_DIR, default
# build-fuzz at the top of the tree) and builds only the fuzz target there.
# The seed corpus in tests/fuzz/corpus is read, never written: new inputs go
# to the build directory, and a crashing input is saved there as
# fuzz-artifacts/crash-* and named in the output.
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-${FUZZ_SECONDS:-30}}
build=${FUZZ_BUILD_DIR:-$root/build-fuzz}
jobs=${FUZZ_BUILD_JOBS:-2}

case $seconds in
  '' | *[!0-9]*) echo "fuzz-font.sh: seconds must be a whole number, not '$seconds'" >&2; exit 2 ;;
esac

generator=
if command -v ninja >/dev/null 2>&1; then
  generator="-G Ninja"
fi
mkdir -p "$build"
# shellcheck disable=SC2086  # $generator is empty or two words
cmake -S "$root" -B "$build" $generator \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARVO_FUZZ=ON >"$build/configure.log" 2>&1 || {
  cat "$build/configure.log" >&2
  echo "fuzz-font.sh: configuring $build failed" >&2
  exit 1
}
cmake --build "$build" --target zfi_fuzz -j "$jobs"

fuzzer=$build/tests/fuzz/zfi_fuzz
corpus=$build/fuzz-corpus
artifacts=$build/fuzz-artifacts
mkdir -p "$corpus" "$artifacts"

echo "fuzz-font.sh: fuzzing zfi_decode for $seconds s"
# -rss_limit_mb: an atlas is at most 16 MiB, so anything near this is a bug.
"$fuzzer" \
  -max_total_time="$seconds" \
  -timeout=10 \
  -rss_limit_mb=512 \
  -max_len=4096 \
  -print_final_stats=1 \
  -dict="$root/tests/fuzz/zfi.dict" \
  -artifact_prefix="$artifacts/" \
  "$corpus" "$root/tests/fuzz/corpus"
echo "fuzz-font.sh: no crash in $seconds s"
