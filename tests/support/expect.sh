# shellcheck shell=bash
# The shell tests' checks, sourced by the scripts that read back what the
# build made (tests/install/check_package.sh, check_reproducible.sh).
#
#   expect DESCRIPTION COMMAND...   the command must succeed; a failure is
#                                   counted and printed as "FAILED: DESCRIPTION"
#   expect_summary                  prints the counts; fails if any check did

expect_passed=0
expect_failed=0

expect() {
  local what=$1
  shift
  if "$@"; then
    expect_passed=$((expect_passed + 1))
  else
    expect_failed=$((expect_failed + 1))
    echo "FAILED: $what"
  fi
}

expect_summary() {
  echo "$expect_passed passed, $expect_failed failed"
  test "$expect_failed" -eq 0
}
