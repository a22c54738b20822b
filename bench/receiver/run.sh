#!/usr/bin/env bash
# Speed of the receiver lists: the page readers against page size, and a 10,000-channel Enigma2
# bouquet from the click to the filled list against plain HTTP fetches of the same page (Qt's
# client in the same process, and curl when it is installed).
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${KESTROVA_BUILD_DIR:-build}
[ -f "$build/CMakeCache.txt" ] || cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target bench_receiver_lists receiver-sim >/dev/null
command -v curl >/dev/null || apt-get install -y -qq curl >/dev/null
tmp=$(mktemp -d)
cleanup() { rm -rf "$tmp"; }
trap cleanup EXIT
export XDG_CONFIG_HOME=$tmp/config XDG_STATE_HOME=$tmp/state XDG_CACHE_HOME=$tmp/cache
channels=${CHANNELS:-10000}

echo "## Page readers against page size"
"$build/bin/bench_receiver_lists" scaling
echo
echo "## $channels-channel bouquet: click to filled list against plain fetches of the same page"
"$build/bin/bench_receiver_lists" click "$channels" "${RUNS:-41}" 2>/dev/null
echo
echo "## Window memory with the list size"
for n in 20000 40000; do "$build/bin/bench_receiver_lists" click "$n" 3 2>/dev/null | grep "^window memory"; done
