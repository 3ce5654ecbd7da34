#!/bin/sh
# The CPU time the front end takes while the user does nothing, its last game
# having a set of pictures: the process's user and system time over some idle
# seconds, read from /proc, under a private X server (xvfb-run).
#
# Usage: bench/idle_cpu.sh PROGRAM [SHOT_INTERVAL] [SECONDS]
#   PROGRAM        the wide or compact program (a release build: build-bench/VexaFE2)
#   SHOT_INTERVAL  the stored slide interval in ms (0 by default: no show at all)
#   SECONDS        how long to measure (10 by default)
# Prints the CPU seconds taken in that time; with an interval of 0 it should be 0.
set -eu
program=$(readlink -f "$1")
interval=${2:-0}
seconds=${3:-10}
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" "$0" "$program" "$interval" "$seconds"
fi

home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
emu="$home/emu"
mkdir -p "$emu/shots/starglad" "$home/config/VexaFE" "$home/runtime"
chmod 700 "$home/runtime"
# Release 1.1 by its length; its first game's romset is "starglad".
head -c 664064 /dev/zero > "$emu/Vexa.exe"
for colour in red green blue; do
  convert -size 320x240 "xc:$colour" "$emu/shots/starglad/$colour.jpg"
done
printf '[Settings]\nAppPath=%s\nLastUsedVersion=1.1\nLastUsedGame=0\nShotInterval=%s\n' "$emu" "$interval" \
  > "$home/config/VexaFE/VexaFE.ini"

XDG_CONFIG_HOME="$home/config" XDG_RUNTIME_DIR="$home/runtime" QT_QPA_PLATFORM=xcb "$program" &
pid=$!
# Let it start and settle.
sleep 3
ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
before=$(ticks)
sleep "$seconds"
after=$(ticks)
kill "$pid"
wait "$pid" 2>/dev/null || true
hz=$(getconf CLK_TCK)
awk -v t=$((after - before)) -v hz="$hz" -v s="$seconds" -v i="$interval" \
  'BEGIN { printf "ShotInterval=%s: %.2f CPU seconds in %s idle seconds\n", i, t / hz, s }'
