#!/usr/bin/env bash
# Remakes the README's screenshots (docs/*.png) under a private Xvfb from a
# fresh demo emulator folder: the main window (wide and compact), the setup,
# video, Glide and controller dialogs (opened with their keys, F8, F2 and F3),
# the controller dialog waiting for a press,
# the bezel window (Play with "Use Background Graphic" on), and the demo
# emulator's own window. A window that does not open is reported and skipped;
# the other pictures are still made. Uses the build of ./scripts/run.sh.
#
# The setup dialog shows the emulator folder's path, so the pictures are taken
# as a user "player" whose emulator lives in ~/games/vexa: in a mount namespace
# of their own with an empty /home (the real one is not touched), where that
# path is /home/player/games/vexa.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ -z "${VEXA_SCREENSHOTS_STAGE:-}" ]; then
  ./scripts/install-deps.sh
  cmake -S . -B build-run -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF >/dev/null
  cmake --build build-run --target VexaFE2 VexaFE demo_folder
  # As root a mount namespace is enough; otherwise one of the user's own.
  as_root=()
  [ "$(id -u)" -eq 0 ] || as_root=(--map-root-user)
  if unshare "${as_root[@]}" --mount true 2>/dev/null; then
    VEXA_SCREENSHOTS_STAGE=namespace exec unshare "${as_root[@]}" --mount --propagation private "$0" "$@"
  fi
  echo "No mount namespace here (unshare failed): the setup dialog's picture shows a temporary folder."
  VEXA_SCREENSHOTS_STAGE=xvfb VEXA_SCREENSHOTS_TEMPORARY_HOME=1 HOME=$(mktemp -d) \
    exec xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" "$0" "$@"
fi

if [ "$VEXA_SCREENSHOTS_STAGE" = namespace ]; then
  # The work tree stays reachable at a path of its own, whether or not it lies under /home.
  tree=$(mktemp -d)
  mount --bind "$PWD" "$tree"
  mount -t tmpfs -o mode=755 tmpfs /home
  mkdir -p /home/player
  status=0
  (cd "$tree" && VEXA_SCREENSHOTS_STAGE=xvfb HOME=/home/player \
     xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" ./scripts/screenshots.sh "$@") || status=$?
  umount --lazy "$tree" && rmdir "$tree"
  exit $status
fi

# From here on the run removes ~/games/vexa and ~/.config/VexaFE: only in a
# home of its own.
if [ -z "${VEXA_SCREENSHOTS_TEMPORARY_HOME:-}" ] && [ "$(findmnt -n -o FSTYPE --target "$HOME")" != tmpfs ]; then
  echo "Refusing to lay out the demo in $HOME, which is not a home of this run's own." >&2
  exit 1
fi
export QT_QPA_PLATFORM=xcb LC_ALL=C.UTF-8
unset XDG_CONFIG_HOME
# The emulator folder where a user would keep it, and the settings naming it in ~/.config.
emulator=$HOME/games/vexa
# A runtime folder of its own too: a front end the user has open holds the
# single-instance lock, and a second start would quietly end.
export XDG_RUNTIME_DIR=$HOME/.vexa-screenshots-runtime
front_end_pid=
cleanup() {
  stop_front_end
  # The demo emulator, if one was started and outlived the front end.
  for id in $(xdotool search --name '^Vexa 1\.1 - ' 2>/dev/null); do xdotool windowkill "$id" 2>/dev/null || true; done
  rm -rf "$emulator" "$HOME/.config/VexaFE" "$XDG_RUNTIME_DIR"
  if [ -n "${VEXA_SCREENSHOTS_TEMPORARY_HOME:-}" ]; then rm -rf "$HOME"; fi
}
trap cleanup EXIT

# A fresh demo folder (not the one ./scripts/run.sh keeps its changes in), and
# fresh settings naming it.
rm -rf "$emulator"
mkdir -p "$(dirname "$emulator")"
build-run/tools/demo/make_demo_folder "$emulator" build-run/tools/demo/vexa-demo
mkdir -p docs "$HOME/.config/VexaFE" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

made=() skipped=()

visible_windows() { xdotool search --onlyvisible --name '.' 2>/dev/null | sort || true; }

# Waits (by default up to 20 s) for a visible window whose title matches the
# pattern; prints its id.
wait_for_title() {  # wait_for_title PATTERN [SECONDS]
  for _ in $(seq $((${2:-20} * 10))); do
    local id
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1 || true)
    if [ -n "$id" ]; then echo "$id"; return 0; fi
    sleep 0.1
  done
  return 1
}

# Waits up to 5 s for a visible window that was not in the list given; prints its id.
wait_for_new_window() {
  for _ in $(seq 50); do
    local id
    id=$(comm -13 <(echo "$1") <(visible_windows) | head -n 1)
    if [ -n "$id" ]; then echo "$id"; return 0; fi
    sleep 0.1
  done
  return 1
}

shoot() {  # shoot NAME WINDOW_ID|root
  sleep 0.7  # let the window paint (and the pictures load)
  if [ "$2" = root ]; then xwd -root -silent | convert xwd:- "docs/$1.png"
  else xwd -id "$2" -silent | convert xwd:- "docs/$1.png"; fi
  made+=("docs/$1.png")
}

press() {  # press WINDOW_ID KEY
  xdotool windowfocus "$1" 2>/dev/null || true
  sleep 0.2
  xdotool key --clearmodifiers "$2"
}

start_front_end() {  # start_front_end PROGRAM [SETTING=VALUE ...]
  local program=$1
  shift
  {
    echo "[Settings]"
    echo "AppPath=$emulator/"
    echo "LastUsedVersion=1.1"
    echo "LastUsedGame=10"  # game 11: the one with a set of pictures
    printf '%s\n' "$@"
  } >"$HOME/.config/VexaFE/VexaFE.ini"
  "./build-run/$program" >/dev/null 2>"$HOME/$program.log" &
  front_end_pid=$!
  main_window=$(wait_for_title '^Vexa Front-End 2\.[12]$') ||
    { echo "$program did not open its window; it said:"; cat "$HOME/$program.log"; exit 1; }
}

stop_front_end() {
  if [ -n "$front_end_pid" ]; then
    kill "$front_end_pid" 2>/dev/null || true
    wait "$front_end_pid" 2>/dev/null || true
    front_end_pid=
  fi
}

dialog_shot() {  # dialog_shot NAME KEY: opens a dialog with its key, shoots it, closes it
  local before id
  before=$(visible_windows)
  press "$main_window" "$2"
  if id=$(wait_for_new_window "$before"); then
    shoot "$1" "$id"
    press "$id" Escape
    sleep 0.3
  else
    skipped+=("$1 (nothing opened on $2)")
  fi
}

# Game 11 a favourite with a few evenings of play behind it, and two others,
# so that the list's stars and the statistics line show.
start_front_end VexaFE2 "LastUsedRenderer=0" "[Favourites]" "sfex2pj=1" "sfex=1" \
  "[PlayCount]" "sfex2pj=14" "sfex=3" "[PlayTime]" "sfex2pj=20520" "sfex=2700" \
  "[LastPlayed]" "sfex2pj=2026-12-13T20:15:00Z" "sfex=2026-12-01T18:40:00Z"
shoot main-wide "$main_window"
dialog_shot setup F8
dialog_shot video F2
dialog_shot controller F3
# The controller dialog with the "weak punch" list waiting for a press, which a
# right click on the list starts (the list's place is that of this layout).
before=$(visible_windows)
press "$main_window" F3
if id=$(wait_for_new_window "$before"); then
  sleep 0.5
  xdotool mousemove --window "$id" 548 47 click 3
  shoot controller-press "$id"
  press "$id" Escape  # ends the wait
  press "$id" Escape  # closes the dialog
  sleep 0.3
else
  skipped+=("controller-press (nothing opened on F3)")
fi
stop_front_end

start_front_end VexaFE
shoot main-compact "$main_window"
stop_front_end

# Play, with the bezel switched on. Enter in the game list plays.
start_front_end VexaFE2 "LastUsedRenderer=0" "Bezel=1"
press "$main_window" Return
if demo=$(wait_for_title '^Vexa 1\.1 - '); then
  shoot demo "$demo"
  if wait_for_title '^VeXa - ' 5 >/dev/null; then
    shoot bezel root
  else
    skipped+=("bezel (no bezel window after Play)")
  fi
  xdotool windowkill "$demo" 2>/dev/null || true
else
  skipped+=("demo and bezel (Play opened no emulator window)")
fi
stop_front_end

start_front_end VexaFE2 "LastUsedRenderer=2"
dialog_shot glide F2
stop_front_end

# The cabinet window (F11), with the same favourites and statistics as above.
start_front_end VexaFE2 "LastUsedRenderer=0" "[Favourites]" "sfex2pj=1" "sfex=1" \
  "[PlayCount]" "sfex2pj=14" "sfex=3" "[PlayTime]" "sfex2pj=20520" "sfex=2700" \
  "[LastPlayed]" "sfex2pj=2026-12-13T20:15:00Z" "sfex=2026-12-01T18:40:00Z"
press "$main_window" F11
if wait_for_title '^VeXa Front End$' 10 >/dev/null; then
  shoot cabinet root
else
  skipped+=("cabinet (F11 opened no cabinet window)")
fi
stop_front_end

echo "Made: ${made[*]}"
if [ ${#skipped[@]} -gt 0 ]; then printf 'Skipped: %s\n' "${skipped[@]}"; fi
