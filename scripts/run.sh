#!/usr/bin/env bash
# Installs what is missing, builds the front end and starts it (VexaFE2, the wide
# layout; pass "VexaFE" to start the compact one).
#
# The emulator folder is the one the user's settings name ("AppPath"). When they
# name none, the front end starts on the demo emulator folder the build lays out
# (build-run/demo), with settings of its own in build-run/demo-settings: the
# user's settings file is neither created nor changed.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
program=${1:-VexaFE2}
cmake -S . -B build-run -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF >/dev/null
cmake --build build-run --target "$program" demo_folder

user_settings=${XDG_CONFIG_HOME:-$HOME/.config}/VexaFE/VexaFE.ini
stored_app_path() {
  [ -f "$1" ] || return 1
  awk -F= '/^\[/ { in_settings = ($0 == "[Settings]") }
           in_settings && $1 == "AppPath" && $2 != "" { found = 1 }
           END { exit !found }' "$1"
}
if stored_app_path "$user_settings"; then
  exec "./build-run/$program"
fi

demo_settings_home=$PWD/build-run/demo-settings
demo_settings=$demo_settings_home/VexaFE/VexaFE.ini
demo_folder=$PWD/build-run/demo/
if [ ! -f "$demo_settings" ]; then
  mkdir -p "$(dirname "$demo_settings")"
  printf '[Settings]\nAppPath=%s\n' "$demo_folder" >"$demo_settings"
elif ! grep -qxF "AppPath=$demo_folder" "$demo_settings"; then
  # The checkout moved: point the demo's settings at the folder where it is now.
  sed -i '/^AppPath=/d' "$demo_settings"
  sed -i "s|^\[Settings\]\$|[Settings]\nAppPath=${demo_folder//|/\\|}|" "$demo_settings"
fi
echo "No emulator folder is set (AppPath in $user_settings): starting on the demo emulator in $demo_folder"
XDG_CONFIG_HOME=$demo_settings_home exec "./build-run/$program"
