# shellcheck shell=bash
# The one build/ folder that tools/run.sh, tools/test.sh and
# tools/screenshots.sh share, configured from the preset `release`
# (CMakePresets.json): each asks for the parts it needs (the tests,
# the benchmarks), and none switches off what another switched on, so
# running one after another neither configures again nor rebuilds.
# Sourced, not run.

# configure_build FOLDER [NAME=ON|OFF...]: configures FOLDER from the tree's
# top with the preset `release` (Release, Ninja). A new folder gets the
# options as given. An existing one keeps what it has and is configured
# again only to switch an option ON that is OFF there; an OFF asked for is
# a part the caller does not need, not one it forbids.
configure_build() {
  local dir=$1
  shift
  local cache=$dir/CMakeCache.txt
  local wanted=() option name have
  for option in "$@"; do
    if [ -f "$cache" ]; then
      name=${option%%=*}
      have=$(sed -n "s/^$name:BOOL=//p" "$cache")
      if [ "${option#*=}" = OFF ] || [ "$have" = ON ]; then
        continue
      fi
    fi
    wanted+=("-D$option")
  done
  if [ -f "$cache" ] && [ ${#wanted[@]} -eq 0 ]; then
    echo "== ${dir##*/}/: configured already"
    return
  fi
  echo "== ${dir##*/}/ (Release): configuring${wanted[*]:+ with ${wanted[*]}}"
  cmake --preset release -B "$dir" "${wanted[@]}" >/dev/null
}
