#!/bin/sh
# player-as-nobody.sh HOME COMMAND [ARGUMENT...]
# Runs COMMAND (VLC, or env ... vlc) as user nobody, for the tests and the demo when they run as
# root: VLC refuses to run as root. Kestrova hands the player an owner-only playlist ("*.m3u")
# when the stream address carries credentials, and nobody cannot read root's file; so each such
# argument is replaced by a copy in HOME/playlists, a folder only nobody can enter. The program
# itself stays as strict as it is. setpriv execs, so the process id is the player's own.
set -eu
home=$1
shift
playlists=$home/playlists
install -d -o nobody -g nogroup -m 0700 "$playlists"
count=$#
for argument in "$@"; do
  case $argument in
  *.m3u)
    if [ -f "$argument" ]; then
      copy=$(mktemp "$playlists/stream-XXXXXX.m3u")
      cat -- "$argument" >"$copy"
      chown nobody:nogroup "$copy"
      argument=$copy
    fi
    ;;
  esac
  set -- "$@" "$argument"
done
shift "$count"
exec setpriv --reuid=nobody --regid=nogroup --clear-groups "$@"
