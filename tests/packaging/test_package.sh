#!/usr/bin/env bash
# The Debian package as a user gets it: made by cpack from this build folder (into a temporary
# folder, so build/ keeps its own package), unpacked with dpkg -x into a temporary root, then
# checked: its relations, its exact file list, the binaries (no run path, they start from the
# root and find their built-in data) and the menu entry opening the window on a private display.
# Usage: test_package.sh BUILD_DIR VERSION ICON_SIZES (comma-separated: 16,32,...)
set -euo pipefail
build_dir=$1 version=$2
IFS=',' read -r -a icon_sizes <<<"$3"

work=$(mktemp -d "${TMPDIR:-/tmp}/kestrova-package-test.XXXXXX")
xvfb_pid='' app_pid=''
# shellcheck disable=SC2317  # run by the trap
cleanup() {
  [ -z "$app_pid" ] || kill "$app_pid" 2>/dev/null || true
  [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# --- The package ---------------------------------------------------------------------------
if ! cpack --config "$build_dir/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log"
  fail "cpack did not make the package"
fi
debs=("$work/out/kestrova_${version}"_*.deb)
{ [ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ]; } || fail "no single kestrova_${version}_*.deb: ${debs[*]}"
deb=${debs[0]}
echo "package: $(basename "$deb"), $(du -k "$deb" | cut -f1) KiB"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = kestrova ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version)"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
depends=$(field Depends)
echo "Depends: $depends"
# Computed from the binaries by dpkg-shlibdeps, with versions.
for lib in libqt6widgets6 libqt6network6 libqt6keychain1 libc6; do
  grep -Eq "(^|, )$lib \(>= " <<<"$depends" || fail "Depends lacks a versioned $lib"
done
grep -Eq '(^|, )vlc(,|$)' <<<"$(field Recommends)" || fail "Recommends: $(field Recommends)"
grep -Eq '(^|, )gnome-keyring(,|$)' <<<"$(field Suggests)" || fail "Suggests: $(field Suggests)"

# --- Its files -------------------------------------------------------------------------------
root=$work/root
dpkg -x "$deb" "$root"
expected=(
  usr/bin/kestrova
  usr/bin/kestrova-receiver-sim
  usr/share/applications/org.example.Kestrova.desktop
  usr/share/doc/kestrova/README.md
  usr/share/doc/kestrova/docs/window.png
  usr/share/icons/hicolor/scalable/apps/kestrova.svg
  usr/share/kestrova/receiver-sim/scenarios/enigma1.json
  usr/share/kestrova/receiver-sim/scenarios/enigma2.json
  usr/share/man/man1/kestrova-receiver-sim.1.gz
  usr/share/man/man1/kestrova.1.gz
  usr/share/metainfo/org.example.Kestrova.metainfo.xml
)
for size in "${icon_sizes[@]}"; do
  expected+=("usr/share/icons/hicolor/${size}x${size}/apps/kestrova.png")
done
diff -u <(printf '%s\n' "${expected[@]}" | LC_ALL=C sort) \
  <(cd "$root" && find . ! -type d | sed 's|^\./||' | LC_ALL=C sort) ||
  fail "the package's files differ from the list above (- expected, + packaged)"

for size in "${icon_sizes[@]}"; do
  # A PNG's width and height are the big-endian words at bytes 16 and 20.
  read -r width height < <(od -An -tu1 -j16 -N8 "$root/usr/share/icons/hicolor/${size}x${size}/apps/kestrova.png" |
    awk '{ print ($1*2^24 + $2*2^16 + $3*2^8 + $4), ($5*2^24 + $6*2^16 + $7*2^8 + $8) }')
  [ "$width $height" = "$size $size" ] || fail "the ${size}x${size} icon is ${width}x${height}"
done
for page in kestrova kestrova-receiver-sim; do
  gzip -dc "$root/usr/share/man/man1/$page.1.gz" | grep -q "^\.TH .*\"Kestrova $version\"" ||
    fail "manual page $page lacks its heading with the version"
done

# --- The binaries ----------------------------------------------------------------------------
for bin in kestrova kestrova-receiver-sim; do
  if readelf -d "$root/usr/bin/$bin" | grep -E '\((RPATH|RUNPATH)\)'; then
    fail "$bin carries a run path"
  fi
  if readelf -S "$root/usr/bin/$bin" | grep -q '\.debug_info'; then
    fail "$bin is not stripped"
  fi
done

# Run from the root with the system's libraries only, no display and no user folders: the
# loader resolving every library is the proof the installed program runs.
home=$work/home
mkdir -m 0700 "$home"
bare_env=(env -u DISPLAY -u WAYLAND_DISPLAY -u DBUS_SESSION_BUS_ADDRESS -u LD_LIBRARY_PATH
  QT_QPA_PLATFORM=xcb HOME="$home" XDG_CONFIG_HOME="$home/.config"
  XDG_STATE_HOME="$home/.local/state" XDG_CACHE_HOME="$home/.cache" XDG_RUNTIME_DIR="$home"
  PATH="$root/usr/bin:$PATH")
run_bare() { "${bare_env[@]}" "$@"; }
[ "$(run_bare kestrova --version)" = "kestrova $version" ] || fail "kestrova --version: $(run_bare kestrova --version 2>&1)"
help=$(run_bare kestrova --help)
for switch in -debug -nopcrpid -killstream --help --version; do
  grep -q -- " $switch " <<<"$help" || fail "kestrova --help does not list $switch"
done

# The simulated receiver finds its built-in stream sample and scenarios, and reads an
# installed scenario file.
for scenario in "--example enigma2" "--scenario $root/usr/share/kestrova/receiver-sim/scenarios/enigma1.json"; do
  # shellcheck disable=SC2086  # the scenario's option and value are two words
  out=$(echo quit | run_bare timeout 20 kestrova-receiver-sim $scenario --address 127.0.13.1 \
    --web-port 0 --telnet-port 0 --stream-port 0 --quiet 2>&1) ||
    fail "kestrova-receiver-sim $scenario ended with status $?: $out"
  grep -q 'receiver-sim: ready' <<<"$out" || fail "kestrova-receiver-sim $scenario: $out"
done

# --- The menu entry opens the window ---------------------------------------------------------
desktop=$root/usr/share/applications/org.example.Kestrova.desktop
exec_line=$(sed -n 's/^Exec=//p' "$desktop")
# The entry's own command, its field codes (%f, %U, ...) dropped.
read -r -a command <<<"${exec_line//%[a-zA-Z]/}"
[ "${command[0]}" = kestrova ] || fail "Exec= starts ${command[0]}, not kestrova from PATH"

Xvfb -displayfd 1 -nolisten tcp -screen 0 1024x768x24 >"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
[ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
display=:$(head -n 1 "$work/display")

# env execs the program, so this process id is the window's own.
"${bare_env[@]}" DISPLAY="$display" "${command[@]}" >"$work/window.log" 2>&1 &
app_pid=$!
title="Kestrova v$version - "
for _ in $(seq 200); do
  if DISPLAY=$display xwininfo -root -tree 2>/dev/null | grep -qF "\"$title"; then
    echo "window: $(DISPLAY=$display xwininfo -root -tree | grep -F "\"$title" | head -n 1 | sed 's/^ *//')"
    exit 0
  fi
  kill -0 "$app_pid" 2>/dev/null || fail "kestrova ended without a window: $(cat "$work/window.log")"
  sleep 0.1
done
fail "no window titled \"$title...\" within 20 s: $(cat "$work/window.log")"
