# Sourced by the benchmarks' run.sh. From the project's root, with $build the build folder
# (KESTROVA_BUILD_DIR, or "build" made as RelWithDebInfo), builds the targets named.
bench_build() {
  cd "$(dirname "${BASH_SOURCE[0]}")/../.."
  build=${KESTROVA_BUILD_DIR:-build}
  [ -f "$build/CMakeCache.txt" ] || cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$build" --target "$@" >/dev/null
}

# Settings, state and cache of the run in a folder of its own ($tmp), removed at its end.
bench_private_folders() {
  tmp=$(mktemp -d)
  trap 'rm -rf "$tmp"' EXIT
  export XDG_CONFIG_HOME=$tmp/config XDG_STATE_HOME=$tmp/state XDG_CACHE_HOME=$tmp/cache
}
