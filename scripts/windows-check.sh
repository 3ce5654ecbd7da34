# What the checks of the Windows packages share (sourced, not run; inside an X
# server, e.g. xvfb-run): a fresh wine prefix with nothing of the build on
# wine's PATH, and the front end played as a user would play it, from where
# the package put it.
#
# The caller sets `check` (its name, for the messages) and calls
# vexa_fresh_prefix first.

fail() {
  echo "${check:-check}: $*" >&2
  exit 1
}

# A prefix of its own in folder $1, removed with it when the shell ends.
vexa_fresh_prefix() {
  vexa_check_work=$1
  export WINEPREFIX=$vexa_check_work/prefix WINEDEBUG=-all WINEARCH=win64 WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d"
  unset WINEPATH
  trap 'wineserver -k 2>/dev/null || true; rm -rf "$vexa_check_work"' EXIT
  wineboot -i >/dev/null 2>&1
}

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

# Waits up to $2 seconds for the window $1 to be gone (or hidden).
wait_gone() {
  for _ in $(seq 1 $(( $2 * 5 ))); do
    xdotool search --onlyvisible --name '.*' 2>/dev/null | grep -qx "$1" || return 0
    sleep 0.2
  done
  return 1
}

# Whether a program whose command line matches $1 runs on this prefix (and
# not on another one that someone else's check uses at the same time).
vexa_running() {
  local pid
  for pid in $(pgrep -f "$1" 2>/dev/null); do
    { tr '\0' '\n' <"/proc/$pid/environ"; } 2>/dev/null | grep -qxF "WINEPREFIX=$WINEPREFIX" && return 0
  done
  return 1
}

vexa_focus() {
  xdotool windowactivate --sync "$1" 2>/dev/null || xdotool windowfocus --sync "$1"
  sleep 0.5
}

# Plays the demo emulator folder $1 with the front end that the command after
# it starts (it must end when the program ends), as a user would: the main
# window shows; with the bezel on, Play starts the stand-in emulator and the
# bezel takes its window in, then gives it back on Esc; Check ROM Archives
# reads the demo's archives (libzip is there); Alt+F4 closes the program, which
# writes its settings. Screenshots go to $VEXA_SHOTS-main.png, -bezel.png and
# -romcheck.png when VEXA_SHOTS is set.
vexa_check_plays() {
  local demo=$1
  shift
  local key='HKCU\Software\VB and VBA Program Settings\VexaFE\Settings'
  runs() { tr -d '\r' <"$demo/stand_in_runs.txt" 2>/dev/null || true; }
  shot() { [ -n "${VEXA_SHOTS:-}" ] && xwd -root -silent | convert xwd:- "$VEXA_SHOTS-$1.png"; true; }

  wine reg add "$key" /v AppPath /t REG_SZ /d "$(winepath -w "$demo")\\" /f >/dev/null
  wine reg add "$key" /v Bezel /t REG_SZ /d 1 /f >/dev/null

  "$@" >"$vexa_check_work/program.log" 2>&1 &
  local program=$!
  local main bezel dialog
  main=$(wait_window '^Vexa Front-End 2\.2$' 90) || fail "the main window did not show"
  sleep 2
  shot main
  echo "-- the main window shows"

  # Play: Enter in the game list.
  vexa_focus "$main"
  xdotool key --clearmodifiers Return
  bezel=$(wait_window '^VeXa - ' 30) || fail "no bezel after Play"
  runs | grep -q '^window ' || fail "the stand-in opened no window"
  sleep 2
  shot bezel
  echo "-- Play started the stand-in and the bezel shows ($(runs | grep -c '^start ') start)"

  vexa_focus "$bezel"
  xdotool key --clearmodifiers Escape
  for _ in $(seq 1 50); do
    runs | grep -q '^close ' && break
    sleep 0.2
  done
  runs | grep -q '^close .* toplevel=1 visible=0$' ||
    fail "the emulator's window was not given back on Esc: $(runs | grep -v '^arg=' | tail -n 3)"
  echo "-- Esc gave the emulator's window back"

  # File > Check ROM Archives: its window, not the box that says it cannot.
  sleep 1
  vexa_focus "$main"
  xdotool key --clearmodifiers alt+f
  sleep 0.5
  xdotool key --clearmodifiers a
  dialog=$(wait_window '^Check ROM Archives$' 20) || fail "Check ROM Archives did not open its window (no libzip?)"
  sleep 2
  shot romcheck
  # Under wine without a window manager only a click makes a dialog active:
  # one on its summary line, which does nothing else.
  eval "$(xdotool getwindowgeometry --shell "$dialog")"
  xdotool mousemove $((X + 20)) $((Y + 15)) click 1
  sleep 0.5
  xdotool key --clearmodifiers Escape
  wait_gone "$dialog" 10 || fail "Esc did not close Check ROM Archives"
  echo "-- Check ROM Archives read the demo's archives"

  # Closed as its close button would (Alt+F4); shut-down writes the settings.
  vexa_focus "$main"
  xdotool key --clearmodifiers alt+F4
  # What started it may have returned already (start does, for a shortcut):
  # the program itself must be gone.
  for _ in $(seq 1 100); do
    kill -0 "$program" 2>/dev/null || vexa_running 'VexaFE2\.exe' || break
    sleep 0.2
  done
  kill -0 "$program" 2>/dev/null || vexa_running 'VexaFE2\.exe' && fail "the program did not end on Alt+F4"
  wine reg query "$key" /v LastUsedVersion | grep -q '1\.1' || fail "settings were not written at shut-down"
  echo "-- the program closed and wrote its settings"
}
