#!/usr/bin/env bash
# Time from process start to the window on screen: the real window with its start-up against a
# bare Qt window with the same widgets, side by side, on a private X server.
set -euo pipefail
cd "$(dirname "$0")/../.."
bash scripts/setup.sh >/dev/null
command -v hyperfine >/dev/null || apt-get install -y -qq hyperfine >/dev/null
bin=${KESTROVA_BUILD_DIR:-build}/bin/bench_window_start
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export XDG_CONFIG_HOME=$tmp/config XDG_STATE_HOME=$tmp/state XDG_CACHE_HOME=$tmp/cache
xvfb-run -a -s "-screen 0 1280x800x24" \
  hyperfine -N --warmup 5 --runs 40 --export-markdown "$tmp/result.md" \
    -n bare "$bin bare" -n kestrova "$bin kestrova"
cat "$tmp/result.md"
