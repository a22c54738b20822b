#!/usr/bin/env bash
# Time from process start to the window on screen: the real window with its start-up against a
# bare Qt window with the same widgets, side by side, on a private X server; once without a
# session bus (no address, nothing in the runtime folder) and once with one (a private bus with
# an unlocked gnome-keyring, so the passwords come from a real secret store). Then, for each,
# where the real window's time goes inside the process (median of STEPS starts, milliseconds).
set -euo pipefail
source "$(dirname "$0")/../support/prelude.sh"
bench_build bench_window_start
command -v hyperfine >/dev/null || apt-get install -y -qq hyperfine >/dev/null
command -v xvfb-run >/dev/null && command -v dbus-run-session >/dev/null || bash scripts/setup.sh >/dev/null
bin=$(cd "$build/bin" && pwd)/bench_window_start
tmp=$(mktemp -d)
# Bus daemons launched for this run carry its mark in their environment; they are ended with it.
export KESTROVA_BENCH_RUN=$tmp
end_marked() {
  local pid left=0
  for pid in $(pgrep -x dbus-launch; pgrep -x dbus-daemon); do
    if tr '\0' '\n' 2>/dev/null <"/proc/$pid/environ" | grep -qxF "KESTROVA_BENCH_RUN=$tmp"; then
      left=$((left + 1))
      kill -9 "$pid" 2>/dev/null || true
    fi
  done
  echo "$left"
}
trap 'end_marked >/dev/null; rm -rf "$tmp"' EXIT
export XDG_CONFIG_HOME=$tmp/config XDG_STATE_HOME=$tmp/state XDG_CACHE_HOME=$tmp/cache
mkdir -m 700 "$tmp/run"

# The median of each named figure over lines of "name value name value ...".
medians() {
  awk -v title="$1" '
    { for (i = 1; i < NF; i += 2) { name[i] = $i; v[i, NR] = $(i + 1) } n = NR; f = NF }
    END {
      printf "%s (median of %d starts):", title, n
      for (i = 1; i < f; i += 2) {
        for (r = 1; r <= n; ++r) a[r] = v[i, r] + 0
        for (r = 2; r <= n; ++r) for (k = r; k > 1 && a[k - 1] > a[k]; --k) { t = a[k]; a[k] = a[k - 1]; a[k - 1] = t }
        printf " %s %.1f ms", name[i], (a[int((n + 1) / 2)] + a[int((n + 2) / 2)]) / 2
      }
      print ""
    }'
}

# Starts of the two windows taken in turns, so that a busy moment of the machine falls on both:
# the medians and the median of the round-by-round ratios.
in_turns() {
  local i a b c
  for i in $(seq 3); do "$1" bare; "$1" kestrova; done 2>/dev/null
  for i in $(seq "${RUNS:-40}"); do
    a=$(date +%s%N); "$1" bare 2>/dev/null; b=$(date +%s%N); "$1" kestrova 2>/dev/null; c=$(date +%s%N)
    echo "$(( (b - a) / 1000 )) $(( (c - b) / 1000 ))"
  done | awk '
    function median(a, n,   r, k, t) {
      for (r = 2; r <= n; ++r) for (k = r; k > 1 && a[k - 1] > a[k]; --k) { t = a[k]; a[k] = a[k - 1]; a[k - 1] = t }
      return (a[int((n + 1) / 2)] + a[int((n + 2) / 2)]) / 2
    }
    { bare[NR] = $1; ours[NR] = $2; ratio[NR] = $2 / $1 }
    END {
      b = median(bare, NR); o = median(ours, NR)
      printf "in turns (%d rounds): bare %.1f ms, kestrova %.1f ms: %.2fx by medians, %.2fx round by round (median)\n", NR, b / 1000, o / 1000, o / b, median(ratio, NR)
    }'
}

# One side of the comparison: hyperfine, the two windows in turns, then the steps of STEPS
# starts of each window, all on one private X server.
measure() {
  xvfb-run -a -s "-screen 0 1280x800x24" bash -c "$(declare -f medians in_turns)"'
    hyperfine -N --warmup 5 --runs "${RUNS:-40}" --export-markdown "$1" \
      -n bare "$2 bare" -n kestrova "$2 kestrova" >/dev/null
    cat "$1"
    echo
    in_turns "$2"
    for i in $(seq "${STEPS:-21}"); do "$2" steps; done 2>/dev/null | medians "kestrova, inside the process"
    for i in $(seq "${STEPS:-21}"); do "$2" bare-steps; done 2>/dev/null | medians "bare, inside the process"
  ' sh "$tmp/result.md" "$bin" 2>&1 | grep -v propagateSizeHints
}

echo "## Without a session bus"
(unset DBUS_SESSION_BUS_ADDRESS; XDG_RUNTIME_DIR=$tmp/run measure)
echo "bus daemons left running by this side: $(end_marked) (the toolkit's accessibility bridge on X launches one per display, for the bare window too)"
echo
echo "## With a session bus and an unlocked secret store"
tests/settings/with-keyring.sh bash -c "$(declare -f medians in_turns measure); tmp=$tmp bin=$bin; measure"
