#!/usr/bin/env bash
# The check that every program a build or a test starts comes from a package
# that tools/install-deps.sh installs for the set, fed with strace lines
# written by hand: a table of (set, programs started, expected result, words
# the report must hold). Needs the `test` packages installed, as tools/test.sh
# does before it runs the tests.
#
#   exec_trace_test.sh <source dir>
set -uo pipefail
root=$1
# shellcheck source=../../tools/lib/exec-trace.sh
source "$root/tools/lib/exec-trace.sh"

work=$(mktemp -d "${TMPDIR:-/tmp}/tarvo-exec-trace.XXXXXX")
trap 'rm -rf "$work"' EXIT

passed=0
failed=0
# case NAME SET EXPECTED(pass|fail) WORDS LINE...: each LINE is one traced call.
case_() {
  local name=$1 set=$2 expected=$3 words=$4
  shift 4
  printf '%s\n' "$@" >"$work/trace.log"
  local report status
  report=$(exec_trace_check "$set" "$work/trace.log" 2>&1)
  status=$?
  local got=pass
  [ "$status" -eq 0 ] || got=fail
  if [ "$got" = "$expected" ] && grep -qF -- "$words" <<<"$report"; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "FAILED: $name: expected $expected with \"$words\", got $got:"
    echo "$report"
  fi
}
started() { echo "4242  execve(\"$1\", [\"$(basename "$1")\"], 0x7ffd /* 3 vars */) = 0"; }

case_ "a program of a package the set lacks is named with its package" \
  build fail "/usr/bin/file was started; its package file is not installed by 'tools/install-deps.sh build'" \
  "$(started /usr/bin/file)"
case_ "the same program passes where the set installs its package" \
  test pass "the 1 outside programs" "$(started /usr/bin/file)"
case_ "a program a package of the set depends on passes (xdotool's own package, by way of the set)" \
  test pass "the 1 outside programs" "$(started /usr/bin/xdotool)"
case_ "a program of the base system passes, under the merged-/usr name the kernel was given" \
  build pass "the 1 outside programs" "$(started /usr/bin/sh)"
case_ "a program that no package ships fails" \
  test fail "/usr/local/bin/tarvo-nowhere was started but comes from no Debian package" \
  "$(started /usr/local/bin/tarvo-nowhere)"
case_ "the project's own programs and those in the temporary folder are not asked about" \
  build pass "the 0 outside programs" \
  "$(started "$root/tools/test.sh")" "$(started "${TMPDIR:-/tmp}/tarvo-e2e-1/proto_a")" "$(started ./proto_a)"
case_ "a start that failed (a shell trying PATH) is no start" \
  build pass "the 0 outside programs" \
  '4242  execve("/usr/local/bin/file", ["file"], 0x7ffd /* 3 vars */) = -1 ENOENT (No such file or directory)'
case_ "every offending program is reported, not only the first" \
  build fail "/usr/bin/xdotool was started; its package xdotool" \
  "$(started /usr/bin/file)" "$(started /usr/bin/xdotool)"

echo "$passed passed, $failed failed"
test "$failed" -eq 0
