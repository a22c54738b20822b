#!/usr/bin/env bash
# A quarter of an hour of the real window (offscreen) against the simulated receiver: channel
# clicks, "Start/Stop Streaming" cycles and recordings while the receiver fails now and then,
# with a stand-in player. Prints what was left running, the growth of file descriptors and
# memory, the state of the settings file and of every recording. CLICKS, CYCLES, RECORDINGS and
# SEED change the run (150, 100, 50, 9).
#
# Like a desktop without a session bus: a display (a private X server) but no bus address, so
# anything that would launch a bus daemon of its own shows up among the processes left.
set -euo pipefail
source "$(dirname "$0")/../support/prelude.sh"
bench_build soak_window soak_player receiver-sim
command -v xvfb-run >/dev/null || bash scripts/setup.sh >/dev/null
bench_private_folders
mkdir -p "$tmp/player" "$tmp/run" && chmod 700 "$tmp/run"
ln -s "$(cd "$build/bin" && pwd)/soak_player" "$tmp/player/vlc"
export XDG_RUNTIME_DIR=$tmp/run
unset DBUS_SESSION_BUS_ADDRESS
xvfb-run -a -s "-screen 0 1024x768x24" \
  "$build/bin/soak_window" "$build/bin/receiver-sim" "$tmp/player" "$tmp"
