#!/usr/bin/env bash
# Speed of the receiver lists: the page readers against page size, and a 10,000-channel Enigma2
# bouquet from the click to the filled list against a plain HTTP fetch of the same page.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${KESTROVA_BUILD_DIR:-build}
[ -f "$build/CMakeCache.txt" ] || cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target bench_receiver_lists receiver-sim >/dev/null
tmp=$(mktemp -d)
sim=
cleanup() { [ -n "$sim" ] && kill "$sim" 2>/dev/null; rm -rf "$tmp"; }
trap cleanup EXIT
export XDG_CONFIG_HOME=$tmp/config XDG_STATE_HOME=$tmp/state XDG_CACHE_HOME=$tmp/cache
channels=${CHANNELS:-10000}

echo "## Page readers against page size"
"$build/bin/bench_receiver_lists" scaling
echo
echo "## $channels-channel bouquet: click to filled list against a plain fetch (same process, Qt's client)"
"$build/bin/bench_receiver_lists" click "$channels" "${RUNS:-21}" 2>/dev/null
echo
echo "## The same page fetched by curl (a process of its own per fetch)"
if command -v curl >/dev/null && command -v hyperfine >/dev/null; then
  port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
  "$build/bin/receiver-sim" --example enigma2 --address 127.0.0.1 --web-port "$port" --telnet-port 0 \
    --stream-port 0 --generate-channels "$channels" --quiet >/dev/null 2>&1 &
  sim=$!
  ref=$(python3 -c "import urllib.parse; print(urllib.parse.quote('1:7:1:0:0:0:0:0:0:0:FROM BOUQUET \"userbouquet.generated_$channels.tv\" ORDER BY bouquet'))")
  until curl -s -o /dev/null "http://127.0.0.1:$port/web/about"; do sleep 0.1; done
  hyperfine -N --warmup 5 --runs "${RUNS:-21}" -n curl "curl -s -o /dev/null http://127.0.0.1:$port/web/getservices?sRef=$ref" 2>/dev/null | sed -n '1,3p'
else
  echo "(curl or hyperfine not installed)"
fi
echo
echo "## Window memory with the list size"
for n in 20000 40000; do "$build/bin/bench_receiver_lists" click "$n" 3 2>/dev/null | tail -1; done
