#!/bin/sh
# Fuzzes the font decoder (zfi_decode) with libFuzzer for a bounded time and
# fails on any crash, leak, sanitizer report or broken invariant.
#
#   tools/fuzz-font.sh [seconds]        default 30, or $FUZZ_SECONDS
#
# Configures its own clang build directory ($FUZZ_BUILD_DIR, default
# build-fuzz at the top of the tree) and builds only the fuzz target and the
# font the programs ship there. The seeds are the small files in
# tests/fuzz/corpus and that baked font, so that the fuzzer starts from a
# real font with every glyph; inputs may be twice its size. The seeds are
# read, never written: new inputs go to the build directory, and a crashing
# input is saved there as fuzz-artifacts/crash-* and named in the output.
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
cmake --build "$build" --target zfi_fuzz tarvo_font -j "$jobs"

fuzzer=$build/tests/fuzz/zfi_fuzz
corpus=$build/fuzz-corpus
artifacts=$build/fuzz-artifacts
seeds=$build/fuzz-seeds
font=$build/bin/Data/font_1.zfi
mkdir -p "$corpus" "$artifacts" "$seeds"
cp "$font" "$seeds/"
font_size=$(stat -c %s "$font")
# Inputs longer than this are cut: it must stay above the real font, or the
# fuzzer would never see one whole.
max_len=$((font_size * 2))

echo "fuzz-font.sh: fuzzing zfi_decode for $seconds s"
log=$build/fuzz.log
# -rss_limit_mb: an atlas is at most 16 MiB, so anything near this is a bug.
status=0
"$fuzzer" \
  -max_total_time="$seconds" \
  -timeout=10 \
  -rss_limit_mb=512 \
  -max_len="$max_len" \
  -print_final_stats=1 \
  -dict="$root/tests/fuzz/zfi.dict" \
  -artifact_prefix="$artifacts/" \
  "$corpus" "$root/tests/fuzz/corpus" "$seeds" >"$log" 2>&1 || status=$?
cat "$log"
if [ "$status" -ne 0 ]; then
  echo "fuzz-font.sh: the fuzzer failed (status $status)" >&2
  exit 1
fi
# The run saw the real font whole: libFuzzer read a seed of its size, and
# its length limit ended at or above it.
if ! grep -q "^INFO: seed corpus: .* max: ${font_size}b" "$log"; then
  echo "fuzz-font.sh: the baked font ($font_size bytes) was not among the seeds" >&2
  exit 1
fi
limit=$(sed -n 's/.*DONE .* lim: \([0-9]*\) .*/\1/p' "$log" | tail -n 1)
if [ -z "$limit" ] || [ "$limit" -lt "$font_size" ]; then
  echo "fuzz-font.sh: inputs were cut to ${limit:-?} bytes, below the baked font's $font_size" >&2
  exit 1
fi
echo "fuzz-font.sh: no crash in $seconds s, with the baked font ($font_size bytes) as a seed"
