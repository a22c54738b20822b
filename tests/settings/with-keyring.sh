#!/bin/sh
# Runs a command inside its own D-Bus session with an unlocked gnome-keyring in a fresh home.
set -eu
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export HOME="$home" XDG_DATA_HOME="$home/.local/share" XDG_RUNTIME_DIR="$home/run"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
exec dbus-run-session -- sh -c 'echo -n test-unlock | gnome-keyring-daemon --unlock --components=secrets >/dev/null; exec "$@"' sh "$@"
