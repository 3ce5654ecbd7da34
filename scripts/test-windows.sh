#!/usr/bin/env bash
# Builds the front end and its tests for Windows (MinGW-w64, cmake/mingw-w64.cmake)
# and runs the tests under wine, on a fresh wine prefix inside a private Xvfb.
# Needs Qt, SDL2 and libzip for Windows, which scripts/build-qt-windows.sh and
# scripts/build-libs-windows.sh build once per machine; without them this says
# so in one line and does nothing else.
#
#   scripts/test-windows.sh            build in build-win/ and run every test
#   scripts/test-windows.sh -R REGEX   ... only the tests ctest -R selects
# Then makes the Windows zip and installer (scripts/package-windows.sh,
# scripts/installer-windows.sh) and checks each on a fresh prefix
# (scripts/check-windows-package.sh, scripts/check-windows-installer.sh).
set -euo pipefail
cd "$(dirname "$0")/.."

qt=$(./scripts/build-qt-windows.sh --prefix)
libs=$(./scripts/build-libs-windows.sh --prefix)
missing=()
[ -f "$qt/.complete" ] || missing+=("Qt ($qt: ./scripts/build-qt-windows.sh, about 2 hours on 2 busy cores)")
[ -f "$libs/.complete" ] || missing+=("SDL2 and libzip ($libs: ./scripts/build-libs-windows.sh, about 4 minutes)")
if [ ${#missing[@]} -ne 0 ]; then
  echo "-- Windows tests not run: no cross-built $(printf '%s; ' "${missing[@]}" | sed 's/; $//') for Windows on this machine; once built, ./scripts/test-windows.sh runs them"
  exit 0
fi

jobs=$(nproc)
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
echo "== build for Windows (MinGW-w64) in build-win"
cmake -S . -B build-win -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
  -DCMAKE_BUILD_TYPE=Debug -DBUILD_TESTING=ON -DVEXA_QT_WINDOWS="$qt" -DVEXA_LIBS_WINDOWS="$libs" \
  "${launcher[@]}" >/dev/null
cmake --build build-win -j "$jobs"

echo "== Windows tests under wine"
WINEPREFIX=$(mktemp -d /tmp/vexafe-wine.XXXXXX)
export WINEPREFIX WINEDEBUG=-all WINEARCH=win64
# No Mono or Gecko installer prompts on a fresh prefix; a program that crashes
# ends at once instead of waiting in the debugger.
export WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d"
cleanup() {
  wineserver -k 2>/dev/null || true
  rm -rf "$WINEPREFIX"
}
trap cleanup EXIT
# One X server for the prefix's start and every test: wine keeps its own
# processes (wineserver, services) on the display it first met.
xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" bash -c '
  set -e
  wineboot -i >/dev/null 2>&1
  ctest --test-dir build-win --output-on-failure --no-tests=error -j "$1" "${@:2}"
' _ "$jobs" "$@"

echo "== the Windows zip, unpacked and run on a fresh prefix"
zip=$(./scripts/package-windows.sh build-win)
xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" ./scripts/check-windows-package.sh "$zip"
echo "== the Windows installer, installed, run and uninstalled on a fresh prefix"
setup=$(./scripts/installer-windows.sh build-win)
xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" ./scripts/check-windows-installer.sh "$setup" "$zip"
echo "== Windows tests passed ($zip, $setup)"
