#!/bin/sh
# Runs a program on the current X server with openbox managing its windows:
# taking in a window that a window manager already manages is where
# reparenting goes wrong, so the X11 tests run once this way too.
set -u
openbox --sm-disable >/dev/null 2>&1 &
wm=$!
# Give it the moment it needs to take over the screen.
sleep 1
if ! kill -0 "$wm" 2>/dev/null; then
  echo "openbox did not start" >&2
  exit 1
fi
"$@"
rc=$?
kill "$wm" 2>/dev/null
wait "$wm" 2>/dev/null
exit $rc
