#!/usr/bin/env bash
# Copying a large recording from the simulated receiver (its own process, as a receiver is its
# own machine): the program's copy against curl fetching the same file address, side by side,
# RUNS times each, alternating, both writing to the same disk. Peak memory (/usr/bin/time -v) of
# the copy for the recording and for one a quarter of its size: flat, as the file is streamed,
# never held. MB sets the size (default 400, in 10^6 bytes).
set -euo pipefail
source "$(dirname "$0")/../support/prelude.sh"
bench_build bench_recording_copy receiver-sim
command -v curl >/dev/null && [ -x /usr/bin/time ] || bash scripts/setup.sh >/dev/null

mb=${MB:-400}
runs=${RUNS:-5}
size=$((mb * 1000000))
small=$((size / 4))
address=${ADDRESS:-127.0.23.200}
tmp=$(mktemp -d)
sim_pid=
cleanup() {
  [ -z "$sim_pid" ] || kill "$sim_pid" 2>/dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT

cat >"$tmp/scenario.json" <<JSON
{"firmware": "enigma2",
 "bouquets": [{"name": "Favourites", "id": "favourites",
               "channels": [{"name": "Das Erste HD", "reference": "1:0:19:283D:3FB:1:C00000:0:0:0:"}]}],
 "recordings": [{"fileName": "/media/hdd/movie/large.ts", "title": "Large", "size": $size},
                {"fileName": "/media/hdd/movie/small.ts", "title": "Small", "size": $small}]}
JSON
# The simulator reads commands on its standard input: a pipe held open keeps it running.
mkfifo "$tmp/commands"
"$build/bin/receiver-sim" --scenario "$tmp/scenario.json" --address "$address" --web-port 0 \
  --telnet-port 0 --stream-port 0 --quiet <"$tmp/commands" >"$tmp/sim.log" 2>&1 &
sim_pid=$!
exec 3>"$tmp/commands"
for _ in $(seq 100); do grep -q ready "$tmp/sim.log" && break; sleep 0.1; done
port=$(sed -n 's/.* web \([0-9]*\),.*/\1/p' "$tmp/sim.log" | head -1)
[ -n "$port" ] || { cat "$tmp/sim.log"; exit 1; }
url() { echo "http://$address:$port/file?file=%2Fmedia%2Fhdd%2Fmovie%2F$1.ts"; }
mkdir "$tmp/out"

peak_kb() { sed -n 's/.*Maximum resident set size (kbytes): //p' "$1"; }

# One fetch each; prints "SECONDS PEAK_KB" and checks the size on disk.
with_curl() {
  local t
  t=$(/usr/bin/time -v -o "$tmp/time" curl -sS -o "$tmp/out/curl.ts" -w '%{time_total}' "$(url "$1")")
  [ "$(stat -c %s "$tmp/out/curl.ts")" -eq "$2" ] || { echo "curl: wrong size" >&2; exit 1; }
  rm -f "$tmp/out/curl.ts"
  echo "$t $(peak_kb "$tmp/time")"
}
with_copy() {
  local line
  line=$(/usr/bin/time -v -o "$tmp/time" "$build/bin/bench_recording_copy" "$(url "$1")" "$tmp/out" "$2")
  [ "${line#* }" -eq "$2" ] || { echo "copy: wrong size" >&2; exit 1; }
  cmp -s "$tmp/out/copy.ts" <(curl -sS "$(url "$1")") || { echo "copy: bytes differ" >&2; exit 1; }
  rm -f "$tmp/out/copy.ts"
  echo "${line% *} $(peak_kb "$tmp/time")"
}

echo "## Copy of a $mb MB recording from the simulated receiver against curl ($runs runs each, alternating)"
printf '%-5s %12s %12s %14s %14s\n' run "curl MB/s" "copy MB/s" "curl peak MB" "copy peak MB"
: >"$tmp/results"
for run in $(seq "$runs"); do
  read -r cs ckb < <(with_curl large "$size")
  read -r ks kkb < <(with_copy large "$size")
  echo "$cs $ks $ckb $kkb" >>"$tmp/results"
  awk -v r="$run" -v mb="$mb" -v cs="$cs" -v ks="$ks" -v ckb="$ckb" -v kkb="$kkb" \
    'BEGIN { printf "%-5s %12.0f %12.0f %14.1f %14.1f\n", r, mb/cs, mb/ks, ckb/1024, kkb/1024 }'
done
median() { cut -d' ' -f"$1" "$tmp/results" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
awk -v mb="$mb" -v mc="$(median 1)" -v mk="$(median 2)" 'BEGIN {
  printf "median: curl %.0f MB/s, copy %.0f MB/s: the copy runs at %.0f%% of curl\n", mb/mc, mb/mk, 100*mc/mk }'
echo
echo "## Peak memory of the copy against the recording's size"
read -r _ skb < <(with_copy small "$small")
read -r _ lkb < <(with_copy large "$size")
awk -v s="$small" -v l="$size" -v skb="$skb" -v lkb="$lkb" 'BEGIN {
  printf "%6.0f MB recording: %6.1f MB peak\n%6.0f MB recording: %6.1f MB peak\n", s/1e6, skb/1024, l/1e6, lkb/1024 }'
