#!/usr/bin/env bash
# Speed of reading the channels of all bouquets (about 13,000 in 20 bouquets) into the window,
# against plain fetches of the same pages with Qt's client in the same process: from a receiver
# that gives them in one page, and from one that is asked bouquet by bouquet.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${KESTROVA_BUILD_DIR:-build}
[ -f "$build/CMakeCache.txt" ] || cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target bench_all_channels receiver-sim >/dev/null
tmp=$(mktemp -d)
cleanup() { rm -rf "$tmp"; }
trap cleanup EXIT
export XDG_CONFIG_HOME=$tmp/config XDG_STATE_HOME=$tmp/state XDG_CACHE_HOME=$tmp/cache
"$build/bin/bench_all_channels" "${RUNS:-21}" 2>/dev/null
