#!/usr/bin/env bash
# Speed of the receiver lists: the page readers against page size, and a 10,000-channel Enigma2
# bouquet from the click to the filled list against plain HTTP fetches of the same page (Qt's
# client in the same process, and curl when it is installed).
set -euo pipefail
source "$(dirname "$0")/../support/prelude.sh"
bench_build bench_receiver_lists receiver-sim
command -v curl >/dev/null || apt-get install -y -qq curl >/dev/null
bench_private_folders
channels=${CHANNELS:-10000}

echo "## Page readers against page size"
"$build/bin/bench_receiver_lists" scaling
echo
echo "## $channels-channel bouquet: click to filled list against plain fetches of the same page"
"$build/bin/bench_receiver_lists" click "$channels" "${RUNS:-41}" 2>/dev/null
echo
echo "## Window memory with the list size"
for n in 20000 40000; do "$build/bin/bench_receiver_lists" click "$n" 3 2>/dev/null | grep "^window memory"; done
