#!/usr/bin/env bash
# Typing in the search box over a 10,000-channel list (names with umlauts, Cyrillic, "&", and
# the titles beside them): each key's time until the list is drawn again, against a plain Qt
# QSortFilterProxyModel filter of the same names in a QListView.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${KESTROVA_BUILD_DIR:-build}
[ -f "$build/CMakeCache.txt" ] || cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target bench_search_keys receiver-sim >/dev/null
tmp=$(mktemp -d)
cleanup() { rm -rf "$tmp"; }
trap cleanup EXIT
export XDG_CONFIG_HOME=$tmp/config XDG_STATE_HOME=$tmp/state XDG_CACHE_HOME=$tmp/cache

echo "## ${CHANNELS:-10000} channels: each key typed into the search box until the list is drawn"
"$build/bin/bench_search_keys" "${CHANNELS:-10000}" "${ROUNDS:-5}" 2>/dev/null
