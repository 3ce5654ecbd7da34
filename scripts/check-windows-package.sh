#!/usr/bin/env bash
# Checks the Windows zip as a user would meet it: unpacked into a fresh folder
# and started under wine on a fresh prefix, with nothing of the build on wine's
# PATH. It must carry the DLLs the programs need (SDL2 for the joysticks,
# libzip and zlib for the ROM check, Qt, the MinGW runtime) and the licences;
# pointed at the package's demo emulator folder with the bezel on, Play must
# start the stand-in emulator and the bezel must take its window in, then give
# it back on Esc, and Check ROM Archives must open its window.
#
#   scripts/check-windows-package.sh ZIP   (run inside an X server, e.g. xvfb-run)
# Leaves screenshots in the zip's folder (package-main.png, package-bezel.png,
# package-romcheck.png).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
zip=$(realpath "$1")
check="package check"
. "$here/windows-check.sh"
vexa_fresh_prefix "$(mktemp -d /tmp/vexafe-package.XXXXXX)"

unzip -q "$zip" -d "$vexa_check_work/unpacked"
app=$(echo "$vexa_check_work"/unpacked/VexaFE-*)
for file in VexaFE2.exe VexaFE.exe SDL2.dll libzip.dll zlib1.dll Qt6Core.dll Qt6Widgets.dll \
            libstdc++-6.dll libwinpthread-1.dll platforms/qwindows.dll \
            licenses/VexaFE.txt licenses/SDL2.txt licenses/libzip.txt licenses/zlib.txt licenses/Qt.txt; do
  [ -f "$app/$file" ] || fail "the zip has no $file"
done
echo "-- the zip carries the programs, the DLLs they need and the licences"

VEXA_SHOTS="$(dirname "$zip")/package" vexa_check_plays "$app/demo" bash -c 'cd "$1" && exec wine ./VexaFE2.exe' _ "$app"
echo "-- the package works"
