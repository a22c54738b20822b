#!/usr/bin/env bash
# Speed of reading the channels of all bouquets (about 13,000 in 20 bouquets) into the window,
# against plain fetches of the same pages with Qt's client in the same process: from a receiver
# that gives them in one page, and from one that is asked bouquet by bouquet.
set -euo pipefail
source "$(dirname "$0")/../support/prelude.sh"
bench_build bench_all_channels receiver-sim
bench_private_folders
"$build/bin/bench_all_channels" "${RUNS:-21}" 2>/dev/null
