#!/bin/sh
# Runs a program on the current X server with a window manager managing its
# windows: taking in a window that a window manager already manages is where
# reparenting goes wrong, and each manager frames its clients its own way
# (icewm three levels deep), so the X11 tests run under several.
# Usage: run_with_wm.sh WM PROGRAM [ARGS...]   (WM: openbox, icewm, xfwm4, fluxbox)
set -u
name=$1
shift
case "$name" in
  openbox) openbox --sm-disable >/dev/null 2>&1 & ;;
  icewm) icewm >/dev/null 2>&1 & ;;
  # xfwm4 ends without its settings service, which needs a session bus.
  xfwm4) dbus-run-session -- xfwm4 --compositor=off >/dev/null 2>&1 & ;;
  fluxbox) fluxbox >/dev/null 2>&1 & ;;
  *) echo "unknown window manager: $name" >&2; exit 2 ;;
esac
wm=$!
# The tests learn which manager they run under (some keys are its own).
export VEXA_TEST_WM="$name"
# Give it the moment it needs to take over the screen.
sleep 1
if ! kill -0 "$wm" 2>/dev/null; then
  echo "$name did not start" >&2
  exit 1
fi
"$@"
rc=$?
kill "$wm" 2>/dev/null
wait "$wm" 2>/dev/null
exit $rc
