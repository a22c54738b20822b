#!/usr/bin/env bash
# The demo: sets up and builds, starts the simulated Enigma2 receiver on a loopback address and
# Kestrova with profile 1 pointing at it. Settings, debug log, bouquet cache and the secret store
# are throwaway ones in a temporary folder, so your own Kestrova settings stay untouched.
# Click a bouquet ("Fill Bouquets" first), then a channel: VLC plays the receiver's looping
# sample. The receiver stops when the window closes.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "demo: set up and built; the window needs a graphical session (DISPLAY or WAYLAND_DISPLAY is not set)" >&2
  exit 1
fi
build_dir=${KESTROVA_BUILD_DIR:-build}
bin=$(cd "$build_dir/bin" && pwd)

work=$(mktemp -d "${TMPDIR:-/tmp}/kestrova-demo.XXXXXX")
# Others may pass through (the player runs as another user when we are root), not look in.
chmod 0711 "$work"
sim_pid=
# Ends the players the demo started: a process id from the list counts only while the process
# still carries the demo's mark.
end_players() {
  [ -f "$work/players" ] || return 0
  local pid
  while read -r pid; do
    [ -r "/proc/$pid/environ" ] || continue
    if tr '\0' '\n' 2>/dev/null <"/proc/$pid/environ" | grep -qxF "KESTROVA_DEMO_PLAYER=$work"; then
      kill "$pid" 2>/dev/null || true
    fi
  done <"$work/players"
  sleep 1
}
cleanup() {
  end_players
  if [ -n "$sim_pid" ]; then
    kill "$sim_pid" 2>/dev/null || true
    wait "$sim_pid" 2>/dev/null || true
  fi
  if [ -n "$(ls -A "$work/recordings" 2>/dev/null)" ]; then
    echo "demo: your recordings stay in $work/recordings"
    find "$work" -mindepth 1 -maxdepth 1 ! -name recordings -exec rm -rf {} +
  else
    rm -rf "$work"
  fi
}
trap cleanup EXIT

# --- The simulated receiver -------------------------------------------------------------
# As root it takes the receiver's own ports (web 80, telnet 23, stream 8001); otherwise ports
# of its own. The first loopback address whose ports are free wins.
port_options=()
web_port=80
if [ "$(id -u)" -ne 0 ]; then
  port_options=(--web-port 8080 --telnet-port 2323 --stream-port 8001)
  web_port=8080
fi
address=
for n in $(seq 5 40); do
  candidate=127.0.0.$n
  "$bin/receiver-sim" --scenario tools/receiver-sim/scenarios/enigma2.json \
    --address "$candidate" "${port_options[@]}" </dev/null >"$work/receiver-sim.log" 2>&1 &
  sim_pid=$!
  for _ in $(seq 1 50); do
    grep -q 'receiver-sim: ready' "$work/receiver-sim.log" && break
    kill -0 "$sim_pid" 2>/dev/null || break
    sleep 0.1
  done
  if grep -q 'receiver-sim: ready' "$work/receiver-sim.log"; then
    address=$candidate
    break
  fi
  wait "$sim_pid" 2>/dev/null || true
  sim_pid=
done
if [ -z "$address" ]; then
  echo "demo: the simulated receiver could not start:" >&2
  cat "$work/receiver-sim.log" >&2
  exit 1
fi
head -n 2 "$work/receiver-sim.log"

# --- Throwaway settings with profile 1 pointing at it ------------------------------------
export XDG_CONFIG_HOME=$work/config XDG_STATE_HOME=$work/state XDG_CACHE_HOME=$work/cache
mkdir -p "$XDG_CONFIG_HOME/Kestrova" "$XDG_STATE_HOME" "$XDG_CACHE_HOME" "$work/recordings"
web_address=$address
[ "$web_port" = 80 ] || web_address=$address:$web_port
cat >"$XDG_CONFIG_HOME/Kestrova/Kestrova.conf" <<EOF
[Settings]
DB%20Name=# Simulated receiver
DB%20IP=$web_address
DB%20Streaming%20Port=8001
DB%20Username=root
DB%20Password=dreambox
Enigma=Enigma2
WebIF%20auth=off
Transcode=off
Autostart=off
Change%20Channel=on
Rec%20Path=$work/recordings/
EOF
chmod 0600 "$XDG_CONFIG_HOME/Kestrova/Kestrova.conf"
# No session bus for the program: your desktop's secret store is neither read nor written;
# the demo password stays in the throwaway settings file.
export DBUS_SESSION_BUS_ADDRESS=unix:path=$work/no-session-bus

# --- The player ---------------------------------------------------------------------------
# VLC's own settings are throwaway ones too; a fresh start skips its privacy question.
mkdir -p "$XDG_CONFIG_HOME/vlc"
printf '[qt]\nqt-privacy-ask=0\n' >"$XDG_CONFIG_HOME/vlc/vlcrc"
vlc=$(command -v vlc || true)
if [ -z "$vlc" ]; then
  echo "demo: no vlc found; the window will say so when a channel is clicked" >&2
else
  # A "vlc" first on PATH that marks the demo's players, so that they end with the demo (the
  # program itself leaves its player running). VLC refuses to run as root: then it runs as
  # user nobody, with a home, the display's cookie and the recordings folder of its own.
  as_user=()
  env_args=("KESTROVA_DEMO_PLAYER=$work")
  if [ "$(id -u)" -eq 0 ]; then
    install -d -o nobody -g nogroup -m 0700 "$work/vlc-home" "$work/vlc-home/.config" \
      "$work/vlc-home/.config/vlc"
    cp "$XDG_CONFIG_HOME/vlc/vlcrc" "$work/vlc-home/.config/vlc/vlcrc"
    chown nobody:nogroup "$work/vlc-home/.config/vlc/vlcrc" "$work/recordings"
    # It also hands nobody a copy of the program's owner-only playlist (a profile with
    # authentication passes the stream address that way).
    as_user=("$PWD/scripts/player-as-nobody.sh" "$work/vlc-home")
    env_args=(-u XDG_CONFIG_HOME -u XDG_STATE_HOME -u XDG_CACHE_HOME "${env_args[@]}"
      "HOME=$work/vlc-home")
    if [ -n "${DISPLAY:-}" ] && command -v xauth >/dev/null; then
      cookie=$work/vlc-home/.Xauthority
      xauth extract - "$DISPLAY" 2>/dev/null | xauth -f "$cookie" merge - 2>/dev/null || true
      if [ -s "$cookie" ]; then # a display without a cookie needs none
        chown nobody:nogroup "$cookie"
        env_args+=("XAUTHORITY=$cookie")
      fi
    fi
    echo "demo: running as root, so VLC runs as user nobody (no sound from it)"
  fi
  mkdir -p "$work/bin"
  {
    echo '#!/bin/sh'
    printf 'echo $$ >>%q\n' "$work/players"
    printf 'exec'
    printf ' %q' "${as_user[@]}" env "${env_args[@]}" "$vlc"
    printf ' "$@"\n'
  } >"$work/bin/vlc"
  chmod 0755 "$work/bin" "$work/bin/vlc"
  export PATH=$work/bin:$PATH
fi

cat <<EOF
demo: Kestrova on the simulated Enigma2 receiver at $address (receiver log: $work/receiver-sim.log)
demo: "Fill Bouquets", click a bouquet, click a channel: VLC plays the receiver's sample.
demo: the receiver's own remote control: kill -USR1 $sim_pid (channel up), kill -USR2 $sim_pid (down)
EOF
status=0
"$bin/kestrova" -debug || status=$?
exit "$status"
