#!/usr/bin/env bash
# Runs a Windows program of the cross build (cmake/mingw-w64.cmake) through
# wine, with the DLLs of Qt, SDL2 and libzip for Windows and the MinGW runtime
# (zlib too) on wine's PATH, so that a program runs where it was built without
# copying DLLs beside it.
#
#   scripts/wine-run.sh PROGRAM.exe [ARGUMENTS...]
#   scripts/wine-run.sh --dll-dirs     only prints those DLL folders, one a line
#
# Uses the caller's WINEPREFIX (wine's own default when unset) and display;
# scripts/test-windows.sh sets up a fresh prefix and Xvfb.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
qt=$("$here/build-qt-windows.sh" --prefix)
gcc_dlls=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name=libstdc++-6.dll)")
libs=$("$here/build-libs-windows.sh" --prefix)
dirs=("$qt/bin" "$gcc_dlls" /usr/x86_64-w64-mingw32/lib)
[ -f "$libs/.complete" ] && dirs=("$libs/bin" "${dirs[@]}")
if [ "${1:-}" = --dll-dirs ]; then
  printf '%s\n' "${dirs[@]}"
  exit 0
fi
winepath=""
for d in "${dirs[@]}"; do
  winepath+="${winepath:+;}Z:${d//\//\\}"
done
export WINEPATH="$winepath${WINEPATH:+;$WINEPATH}"
# wine keeps the host's QT_* variables from Windows programs (they are meant
# for the host's Qt) and passes WINEQT_* on as QT_*: the tests' own settings,
# QT_QPA_PLATFORM above all, go that way.
while IFS='=' read -r name _; do
  case $name in QT_*) export "WINE$name=${!name}" ;; esac
done < <(env)
export WINEDEBUG=${WINEDEBUG:--all}
# No Mono or Gecko installer prompts on a fresh prefix; a program that crashes
# ends at once instead of waiting in the debugger.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=;winedbg.exe=d}
exec wine "$@"
