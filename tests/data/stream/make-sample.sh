#!/bin/sh
# Makes sample.ts, the MPEG-TS sample that the simulated receiver (tools/receiver-sim) loops on
# its stream port: 2 seconds of a test picture (MPEG-2 video, 320x240, 25 fps) with two MPEG-1
# Layer II audio tracks, a 440 Hz tone tagged English ("eng") and an 880 Hz tone tagged German
# ("deu"). Only Debian's ffmpeg is needed; the flags make the output byte-for-byte reproducible.
#
#   tests/data/stream/make-sample.sh [OUTPUT]     (default: sample.ts next to this script)
set -eu
out=${1:-"$(dirname "$0")/sample.ts"}
ffmpeg -hide_banner -loglevel error -y \
  -f lavfi -i testsrc=size=320x240:rate=25 \
  -f lavfi -i sine=frequency=440:sample_rate=48000 \
  -f lavfi -i sine=frequency=880:sample_rate=48000 \
  -map 0:v -map 1:a -map 2:a -t 2 \
  -c:v mpeg2video -b:v 400k -c:a mp2 -b:a 64k \
  -metadata:s:a:0 language=eng -metadata:s:a:1 language=deu \
  -metadata service_provider=Kestrova -metadata service_name="Kestrova Test" \
  -fflags +bitexact -flags:v +bitexact -flags:a +bitexact \
  -f mpegts "$out"
