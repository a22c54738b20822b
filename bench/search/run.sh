#!/usr/bin/env bash
# Typing in the search box over a 10,000-channel list (names with umlauts, Cyrillic, "&", and
# the titles beside them): each key's time until the list is drawn again, against a plain Qt
# QSortFilterProxyModel filter of the same names in a QListView.
set -euo pipefail
source "$(dirname "$0")/../support/prelude.sh"
bench_build bench_search_keys receiver-sim
bench_private_folders

echo "## ${CHANNELS:-10000} channels: each key typed into the search box until the list is drawn"
"$build/bin/bench_search_keys" "${CHANNELS:-10000}" "${ROUNDS:-5}" 2>/dev/null
