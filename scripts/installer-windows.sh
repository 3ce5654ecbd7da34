#!/usr/bin/env bash
# Makes the Windows installer (NSIS, packaging/windows/vexafe.nsi) from the
# cross build: the same files as the zip (scripts/package-windows.sh, which it
# runs first), without the demo emulator folder, whose stand-in would have to
# write into Program Files, and without the zip's README. Installs NSIS when it
# is missing (as root, or through sudo).
#
#   scripts/installer-windows.sh [BUILD_DIR]   prints the installer's path
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-win}

if ! command -v makensis >/dev/null; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends nsis >/dev/null
fi

zip=$(./scripts/package-windows.sh "$build")
name=$(basename "$zip" .zip)
stage=$(realpath "$build/package/$name")
version=$(sed -n 's/^project(VexaFE VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
icon=$(realpath "$build/packaging/windows/vexafe.ico")
work=$build/installer
rm -rf "$work" && mkdir -p "$work"

# What to install and, in the reverse order, what to remove: each file by its
# name, so that the uninstaller takes nothing it did not bring.
quote() { printf '%s' "$1" | sed 's/\$/$$/g'; }
files=$work/files.nsh
unfiles=$work/unfiles.nsh
: >"$files"
: >"$unfiles"
mapfile -t folders < <(cd "$stage" && find . -mindepth 1 -type d ! -path './demo' ! -path './demo/*' | sed 's|^\./||' | sort)
for folder in "" "${folders[@]}"; do
  native=${folder//\//\\}
  echo "SetOutPath \"\$INSTDIR${native:+\\$(quote "$native")}\"" >>"$files"
  while IFS= read -r file; do
    [ -z "$folder" ] && [ "$file" = README.txt ] && continue
    echo "File \"$(quote "$stage/${folder:+$folder/}$file")\"" >>"$files"
    echo "Delete \"\$INSTDIR\\$(quote "${native:+$native\\}$file")\"" >>"$unfiles"
  done < <(cd "$stage/$folder" && find . -maxdepth 1 -type f | sed 's|^\./||' | sort)
done
# Folders last, the deepest first; each goes only when empty.
for ((i = ${#folders[@]} - 1; i >= 0; i--)); do
  echo "RMDir \"\$INSTDIR\\$(quote "${folders[i]//\//\\}")\"" >>"$unfiles"
done

setup=$(realpath "$build")/$name-setup.exe
rm -f "$setup"
makensis -V2 -INPUTCHARSET UTF8 \
  -DVERSION="$version" -DSTAGE="$stage" -DFILES="$(realpath "$files")" -DUNFILES="$(realpath "$unfiles")" \
  -DICON="$icon" -DOUTFILE="$setup" packaging/windows/vexafe.nsi >"$work/makensis.log" ||
  { cat "$work/makensis.log" >&2; exit 1; }
echo "$setup"
