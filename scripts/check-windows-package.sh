#!/usr/bin/env bash
# Checks the Windows package as a user would meet it: unpacked into a fresh
# folder and started under wine on a fresh prefix, with nothing of the build on
# wine's PATH. The main window must show; pointed at the package's demo
# emulator folder with the bezel on, Play must start the stand-in emulator and
# the bezel must take its window in, then give it back on Esc.
#
#   scripts/check-windows-package.sh ZIP   (run inside an X server, e.g. xvfb-run)
# Leaves screenshots of the main window and the bezel in the zip's folder
# (package-main.png, package-bezel.png).
set -euo pipefail
zip=$(realpath "$1")
shots=$(dirname "$zip")
work=$(mktemp -d /tmp/vexafe-package.XXXXXX)
export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEARCH=win64 WINEDLLOVERRIDES="mscoree,mshtml="
unset WINEPATH
cleanup() {
  wineserver -k 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "package check: $*" >&2; exit 1; }

unzip -q "$zip" -d "$work/unpacked"
app=$(echo "$work"/unpacked/VexaFE-*)
wineboot -i >/dev/null 2>&1

# Waits up to $2 seconds for a top-level window whose name matches $1; prints its id.
wait_window() {
  local id=""
  for _ in $(seq 1 $(( $2 * 5 ))); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1 || true)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.2
  done
  return 1
}

# What the stand-in recorded, without its CR line ends.
runs() { tr -d '\r' <"$app/demo/stand_in_runs.txt" 2>/dev/null || true; }

key='HKCU\Software\VB and VBA Program Settings\VexaFE\Settings'
demo=$(winepath -w "$app/demo")
wine reg add "$key" /v AppPath /t REG_SZ /d "$demo\\" /f >/dev/null
wine reg add "$key" /v Bezel /t REG_SZ /d 1 /f >/dev/null

(cd "$app" && wine ./VexaFE2.exe >"$work/vexafe2.log" 2>&1) &
main=$(wait_window '^Vexa Front-End 2\.2$' 90) || fail "the main window did not show"
sleep 2
xwd -root -silent | convert xwd:- "$shots/package-main.png"
echo "-- the main window shows"

# Play: Enter in the game list.
xdotool windowactivate --sync "$main" 2>/dev/null || xdotool windowfocus --sync "$main"
sleep 1
xdotool key --clearmodifiers Return
bezel=$(wait_window '^VeXa - ' 30) || fail "no bezel after Play"
runs | grep -q '^window ' || fail "the stand-in opened no window"
sleep 2
xwd -root -silent | convert xwd:- "$shots/package-bezel.png"
echo "-- Play started the stand-in and the bezel shows ($(runs | grep -c '^start ') start)"

xdotool windowactivate --sync "$bezel" 2>/dev/null || xdotool windowfocus --sync "$bezel"
xdotool key --clearmodifiers Escape
for _ in $(seq 1 50); do
  runs | grep -q '^close ' && break
  sleep 0.2
done
runs | grep -q '^close .* toplevel=1 visible=0$' ||
  fail "the emulator's window was not given back on Esc: $(runs | grep -v '^arg=' | tail -n 3)"
echo "-- Esc gave the emulator's window back"

# Closed as its close button would (Alt+F4); shut-down writes the settings.
xdotool windowactivate --sync "$main" 2>/dev/null || xdotool windowfocus --sync "$main"
xdotool key --clearmodifiers alt+F4
for _ in $(seq 1 100); do
  jobs -r | grep -q . || break
  sleep 0.2
done
jobs -r | grep -q . && fail "the main window did not close on Alt+F4"
wine reg query "$key" /v LastUsedVersion | grep -q '1\.1' || fail "settings were not written at shut-down"
echo "-- the package works"
