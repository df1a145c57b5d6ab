# shellcheck shell=bash
# Which programs did a build or a test run start, and would a fresh machine
# have them? Sourced by tools/test.sh, not run.
#
#   exec_trace LOG COMMAND...
#       runs COMMAND under strace, appending every program that it or any of
#       its children started (successful execve calls only) to LOG; returns
#       COMMAND's status.
#   exec_trace_check SET LOG...
#       checks that every program the logs name comes from a Debian package
#       that `tools/install-deps.sh SET` installs, from one those depend on,
#       or from the base system (Priority required, or Essential). Programs
#       of the source tree and of the temporary folder (built programs,
#       test copies) are the project's own and pass. Fails, naming each
#       program and its package, when one does not.
#
# Why: CI and developers' machines hold many packages that nothing in
# tools/install-deps.sh asks for. A test that starts such a program passes
# there and fails on a newcomer's first run. strace sees every start, also
# those a tool makes on its own (cpack running `file`), which no reading of
# the scripts would find.

exec_trace() {
  local log=$1
  shift
  # --seccomp-bpf stops the traced programs at execve only, so the run is
  # not slowed; -z keeps the successful calls (a shell trying PATH entries
  # leaves failed ones).
  strace -f -z --seccomp-bpf -qq -e trace=execve -e signal=none -A -o "$log" "$@"
}

# The paths under which dpkg may know a program file: dpkg knows each file
# by the path its package ships it under, and since /bin and /usr/bin are
# one folder (merged /usr) a program started as /usr/bin/sh is shipped as
# /bin/sh; a link through /etc/alternatives belongs to its target's package.
exec_trace_names() {
  local path=$1 real
  real=$(readlink -f "$path" 2>/dev/null || echo "$path")
  printf '%s\n' "$path" "${path#/usr}" "/usr$path" "$real" "${real#/usr}" "/usr$real"
}

exec_trace_check() {
  local set=$1
  shift
  local here own_tmp
  here=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
  own_tmp=$(readlink -f "${TMPDIR:-/tmp}")

  local -A allowed=()
  local package wanted=()
  mapfile -t wanted < <("$here/tools/install-deps.sh" --list "$set")
  # What apt installs for the set: its packages and, recursively, what they
  # depend on (Depends and Pre-Depends; the installs skip Recommends).
  while read -r package; do
    allowed[$package]=1
  done < <(apt-cache depends --recurse --installed --no-recommends --no-suggests --no-conflicts \
    --no-breaks --no-replaces --no-enhances "${wanted[@]}" |
    sed -n 's/^<\{0,1\}\([^ <>]*\)>\{0,1\}$/\1/p; s/^    \([^ ]*\)$/\1/p')
  # What every Debian system has before anything is installed.
  while read -r package; do
    allowed[$package]=1
  done < <(dpkg-query -W -f='${Package} ${Priority} ${Essential}\n' |
    awk '$2 == "required" || $3 == "yes" { print $1 }')

  local programs=() path
  # A relative path is a program the project started from its own folder
  # (cd build/bin && ./proto_a): what comes from a package is found on
  # PATH or named whole.
  while read -r path; do
    case $path in
      /*) ;;
      *) continue ;;
    esac
    case $(readlink -f "$path" 2>/dev/null || echo "$path") in
      "$here"/* | "$own_tmp"/*) ;;
      *) programs+=("$path") ;;
    esac
  done < <(sed -n 's/^[0-9]* *execve("\([^"]*\)".*= 0$/\1/p' "$@" | sort -u)

  # One question to dpkg for every name of every program: it reads its
  # whole database for each call.
  local -A owner_of=()
  local names=() owner line
  for path in "${programs[@]}"; do
    mapfile -t -O ${#names[@]} names < <(exec_trace_names "$path")
  done
  while IFS= read -r line; do
    [[ $line != diversion* ]] || continue
    owner=${line%%: /*}
    path=${line#"$owner: "}
    owner=${owner%%,*}
    owner_of[$path]=${owner%%:*}
  done < <(dpkg-query -S "${names[@]}" 2>/dev/null)

  local bad=0 name
  for path in "${programs[@]}"; do
    owner=
    while read -r name; do
      owner=${owner_of[$name]:-}
      [ -z "$owner" ] || break
    done < <(exec_trace_names "$path")
    if [ -z "$owner" ]; then
      echo "== $path was started but comes from no Debian package" >&2
      bad=1
    elif [ -z "${allowed[$owner]:-}" ]; then
      echo "== $path was started; its package $owner is not installed by 'tools/install-deps.sh $set'" >&2
      bad=1
    fi
  done
  if [ "$bad" -ne 0 ]; then
    return 1
  fi
  echo "== the ${#programs[@]} outside programs started come from the '$set' packages"
}
