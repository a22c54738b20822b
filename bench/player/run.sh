#!/usr/bin/env bash
# How long the window takes to start the player: a channel click (the 2 s and 3 s pauses plus
# the receiver's answers) and "Start Streaming" (the receiver's answers only), each against the
# same requests fetched with a plain client. RUNS channel clicks per firmware type (5 s each),
# four times as many "Start Streaming" presses.
set -euo pipefail
source "$(dirname "$0")/../support/prelude.sh"
bench_build bench_player_start receiver-sim
bench_private_folders
"$build/bin/bench_player_start" "$build/bin/receiver-sim" "${RUNS:-5}"
