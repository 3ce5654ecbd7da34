#!/bin/sh
# Runs a program in a Wayland session: weston with its headless back end and
# XWayland, WAYLAND_DISPLAY and DISPLAY both set and no Qt platform forced, as
# on a desktop that runs Wayland. The program's X11 windows are managed by
# weston's own X11 window manager.
# Usage: run_under_weston.sh PROGRAM [ARGS...]
set -u
runtime=$(mktemp -d)
chmod 700 "$runtime"
log=$runtime/weston.log
socket=vexa-test-$$
XDG_RUNTIME_DIR=$runtime weston --backend=headless-backend.so --xwayland --socket="$socket" \
  --idle-time=0 --no-config >"$log" 2>&1 &
weston=$!
cleanup() {
  kill "$weston" 2>/dev/null
  wait "$weston" 2>/dev/null
  rm -rf "$runtime"
}
trap cleanup EXIT
display=
for _ in $(seq 1 100); do
  display=$(sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$log" | head -n 1)
  [ -n "$display" ] && break
  kill -0 "$weston" 2>/dev/null || break
  sleep 0.1
done
if [ -z "$display" ]; then
  echo "weston did not start with XWayland" >&2
  cat "$log" >&2
  exit 1
fi
unset QT_QPA_PLATFORM
XDG_RUNTIME_DIR=$runtime WAYLAND_DISPLAY=$socket DISPLAY=$display XDG_SESSION_TYPE=wayland "$@"
