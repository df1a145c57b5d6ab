# Shared by the builds for other platforms (tools/build-windows.sh,
# tools/build-web.sh): the Data folder baked on this machine by the
# project's own tools (they cannot run where the programs are built for),
# and the project configured and built with the platform's toolchain.
# Sourced, not run, after tools/lib/debian-sources.sh; the caller sets:
#
#   out         the platform's build folder (build-win, build-web)
#   prefix      where the platform's libraries are installed
#   jobs        parallel build jobs
#   deps_cmake  the configure command as an array (as for debian-sources.sh)
#   deps_key    what identifies the toolchain: when it changes, the project
#               is configured afresh

# bake_data ON|OFF [TARGET...]: builds Data/ in $out/host, with the tests
# configured ON or OFF, and any further host targets given.
bake_data() {
  local tests=$1
  shift
  echo "== host: baking Data/ with the project's tools (${out##*/}/host)"
  cmake -S . -B "$out/host" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTARVO_BENCH=OFF \
    -DTARVO_TESTS="$tests" >/dev/null
  cmake --build "$out/host" -j "$jobs" --target tarvo_data "$@"
}

# build_project FOLDER [CMAKE OPTION...]: configures and builds the project
# in $out/FOLDER with the platform's toolchain, its libraries and the Data
# folder baked on the host.
build_project() {
  local dir=$out/$1
  shift
  echo "== ${out##*/}: configuring and building ${out##*/}/${dir##*/}"
  # CMake reads a toolchain's flags at the first configure only.
  local stamp=$dir/.toolchain
  if [ -f "$stamp" ] && [ "$(cat "$stamp")" != "$deps_key" ]; then
    echo "== ${out##*/}: the toolchain changed; configuring afresh"
    rm -rf "$dir"
  fi
  "${deps_cmake[@]}" -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_FIND_ROOT_PATH="$prefix" -DTARVO_HOST_DATA_DIR="$out/host/bin/Data" \
    -DTARVO_BENCH=OFF "$@" >/dev/null
  echo "$deps_key" >"$stamp"
  cmake --build "$dir" -j "$jobs"
}
