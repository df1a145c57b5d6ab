#!/usr/bin/env bash
# Every shell script of the project through shellcheck, with the settings
# of the tree's .shellcheckrc (sourced files followed, their paths given
# relative to the script that sources them). A shell script is a file
# named *.sh or one whose first line starts it with sh or bash (#!), or
# names its shell for shellcheck (a sourced file's `# shellcheck shell=`).
# The files are those git tracks or would track (the untracked ones not
# ignored); in a tree without git, every file but those of .git, the build
# folders and node_modules.
#
#   tests/tools/shellcheck_test.sh <source dir>
set -euo pipefail
root=$(cd "$1" && pwd)
cd "$root"

if ! command -v shellcheck >/dev/null 2>&1; then
  echo "FAILED: no shellcheck (tools/install-deps.sh test installs it)"
  exit 1
fi

files=()
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -d '' files < <(git ls-files -z --cached --others --exclude-standard)
else
  mapfile -d '' files < <(find . \( -name .git -o -path './build*' -o -name node_modules \) -prune \
    -o -type f -printf '%P\0')
fi

scripts=()
shebang='^#!(/usr)?/bin/(env +)?(ba)?sh( |$)'
directive='^# shellcheck shell=(ba)?sh'
for file in "${files[@]}"; do
  # A file deleted but not yet committed is still listed by git.
  [ -f "$file" ] || continue
  if [[ $file == *.sh ]]; then
    scripts+=("$file")
    continue
  fi
  read -r first <"$file" || true
  if [[ $first =~ $shebang || $first =~ $directive ]]; then
    scripts+=("$file")
  fi
done
if [ ${#scripts[@]} -eq 0 ]; then
  echo "FAILED: no shell script found below $root"
  exit 1
fi

echo "shellcheck $(shellcheck --version | sed -n 's/^version: //p') on ${#scripts[@]} scripts:"
printf '  %s\n' "${scripts[@]}"
shellcheck "${scripts[@]}"
echo "no findings"
