#!/usr/bin/env bash
# How long the window takes to start the player: a channel click (the 2 s and 3 s pauses plus
# the receiver's answers) and "Start Streaming" (the receiver's answers only), each against the
# same requests fetched with a plain client. RUNS channel clicks per firmware type (5 s each),
# four times as many "Start Streaming" presses.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${KESTROVA_BUILD_DIR:-build}
[ -f "$build/CMakeCache.txt" ] || cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target bench_player_start receiver-sim >/dev/null
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export XDG_CONFIG_HOME=$tmp/config XDG_STATE_HOME=$tmp/state XDG_CACHE_HOME=$tmp/cache
"$build/bin/bench_player_start" "$build/bin/receiver-sim" "${RUNS:-5}"
