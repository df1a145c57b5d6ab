# shellcheck shell=bash
# shellcheck disable=SC2154  # out, jobs and deps_key come from the caller
# Shared by the builds for other platforms (tools/build-windows.sh,
# tools/build-web.sh): the Data folder baked on this machine by the
# project's own tools (they cannot run where the programs are built for),
# and the project configured from its preset for the platform
# (CMakePresets.json: the toolchain, the libraries' prefix, the host's
# Data folder) and built. Sourced, not run, after
# tools/lib/debian-sources.sh; the caller sets:
#
#   out         the platform's build folder (build-win, build-web), the one
#               the platform's preset names
#   jobs        parallel build jobs
#   deps_key    what identifies the toolchain: when it changes, the project
#               is configured afresh

# bake_data ON|OFF [TARGET...]: builds Data/ in $out/host, with the tests
# configured ON or OFF, and any further host targets given.
bake_data() {
  local tests=$1
  shift
  echo "== host: baking Data/ with the project's tools (${out##*/}/host)"
  cmake --preset release -B "$out/host" -DTARVO_BENCH=OFF -DTARVO_TESTS="$tests" >/dev/null
  cmake --build "$out/host" -j "$jobs" --target tarvo_data "$@"
}

# build_project PRESET FOLDER [CMAKE OPTION...]: configures the project in
# $out/FOLDER from the platform's preset, with the options given on top,
# and builds it.
build_project() {
  local preset=$1 dir=$out/$2
  shift 2
  echo "== ${out##*/}: configuring and building ${out##*/}/${dir##*/}"
  # CMake reads a toolchain's flags at the first configure only.
  local stamp=$dir/.toolchain
  if [ -f "$stamp" ] && [ "$(cat "$stamp")" != "$deps_key" ]; then
    echo "== ${out##*/}: the toolchain changed; configuring afresh"
    rm -rf "$dir"
  fi
  cmake --preset "$preset" -B "$dir" "$@" >/dev/null
  echo "$deps_key" >"$stamp"
  cmake --build "$dir" -j "$jobs"
}
