#!/usr/bin/env bash
# Makes the Windows package from the cross build (build-win, see
# scripts/test-windows.sh): a zip with both programs, the Qt DLLs and the
# plug-ins they load (the windows platform, the Vista style, JPEG and GIF
# pictures; BMP is built into Qt), SDL2 (joysticks), libzip and zlib (the ROM
# check), the MinGW runtime DLLs, the licences of all of them, and a demo
# emulator folder whose Vexa.exe is the Windows stand-in emulator.
#
#   scripts/package-windows.sh [BUILD_DIR]   prints the zip's path
#
# The folder it zips stays in BUILD_DIR/package/; scripts/installer-windows.sh
# makes the installer from it.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-win}
qt=$(./scripts/build-qt-windows.sh --prefix)
[ -f "$qt/.complete" ] || { echo "Qt for Windows is not built: ./scripts/build-qt-windows.sh" >&2; exit 1; }
cmake --build "$build" --target VexaFE2 VexaFE vexa_stand_in_win >/dev/null

version=$(sed -n 's/^project(VexaFE VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
name=VexaFE-$version-windows-x64
stage=$build/package/$name
rm -rf "$build/package"
mkdir -p "$stage"/{platforms,styles,imageformats}

cp "$build/VexaFE2.exe" "$build/VexaFE.exe" "$stage/"
cp "$qt/plugins/platforms/qwindows.dll" "$stage/platforms/"
cp "$qt/plugins/styles/qwindowsvistastyle.dll" "$stage/styles/"
cp "$qt/plugins/imageformats/qjpeg.dll" "$qt/plugins/imageformats/qgif.dll" "$stage/imageformats/"

# Every DLL that the programs and plug-ins import, found where the build's
# programs find them under wine (Qt's and MinGW's); the system's own
# (KERNEL32.dll, USER32.dll, ...) are not shipped.
mapfile -t search < <(./scripts/wine-run.sh --dll-dirs)
pending=("$stage"/*.exe "$stage"/*/*.dll)
while [ ${#pending[@]} -gt 0 ]; do
  file=${pending[0]}
  pending=("${pending[@]:1}")
  for dll in $(x86_64-w64-mingw32-objdump -p "$file" | sed -n 's/^\s*DLL Name: //p'); do
    [ -e "$stage/$dll" ] && continue
    for dir in "${search[@]}"; do
      if [ -f "$dir/$dll" ]; then
        cp "$dir/$dll" "$stage/"
        pending+=("$stage/$dll")
        break
      fi
    done
  done
done

# Without their symbols: a debug build's programs and the runtime's DLLs are
# otherwise several times their size.
x86_64-w64-mingw32-strip --strip-unneeded "$stage"/*.exe "$stage"/*.dll "$stage"/*/*.dll

# The licences of what the package carries: the front end's own, and Debian's
# copyright files of the sources each shipped DLL was built from.
mkdir -p "$stage/licenses"
cp LICENSE "$stage/licenses/VexaFE.txt"
licence() {  # DLL name pattern, Debian package, file name
  compgen -G "$stage/$1" >/dev/null || return 0
  cp "/usr/share/doc/$2/copyright" "$stage/licenses/$3.txt"
}
licence 'Qt6*.dll' libqt6core6 Qt
licence SDL2.dll libsdl2-2.0-0 SDL2
licence libzip.dll libzip4 libzip
licence zlib1.dll libz-mingw-w64 zlib
licence 'libstdc++-6.dll' gcc-mingw-w64-x86-64-posix-runtime gcc-runtime
licence libwinpthread-1.dll mingw-w64-x86-64-dev mingw-w64-winpthreads
sed -i 's/$/\r/' "$stage"/licenses/*.txt

# The demo emulator folder: the stand-in, made as long as release 1.1's
# executable so that the front end takes it for that release, opening a
# window with that release's title; renderer plug-ins of the lengths that make
# D3D, OGL and Glide available; a few (empty) ROM archives.
demo=$stage/demo
mkdir -p "$demo/roms" "$demo/cfg" "$demo/shots"
cp "$build/tests/stand_in_win/vexa_stand_in_win.exe" "$demo/Vexa.exe"
truncate -s 664064 "$demo/Vexa.exe"
printf 'window=1.1\r\n' >"$demo/stand_in.txt"
truncate -s 180224 "$demo/d3d_renderer.vxp"
truncate -s 204800 "$demo/ogl_renderer.vxp"
truncate -s 294912 "$demo/glide_renderer.vxp"
truncate -s 98304 "$demo/controller.vxp"
for rom in starglad sfex sfex2pj plsmaswd techromn tgmj kikaioh; do
  # An empty zip archive: the end record alone.
  { printf 'PK\005\006'; head -c 18 /dev/zero; } >"$demo/roms/$rom.zip"
done
cat >"$stage/README.txt" <<TEXT
VeXa Front End $version for Windows (x64)

Put VexaFE2.exe (wide window) or VexaFE.exe (compact window) with everything
beside it into the emulator folder and start it there, or leave this folder
where it is and set the string value AppPath under
HKEY_CURRENT_USER\\Software\\VB and VBA Program Settings\\VexaFE\\Settings
to the emulator folder.

The folder "demo" is an emulator folder with a stand-in emulator, for trying
the front end without one: set AppPath to it. Its Vexa.exe opens a window for
any game; stand_in.txt says what it does.

The folder "licenses" holds the licences of the front end and of the
libraries beside it (Qt, SDL2, libzip, zlib, the MinGW runtime).
TEXT
sed -i 's/$/\r/' "$stage/README.txt"

zip_path=$build/$name.zip
rm -f "$zip_path"
(cd "$build/package" && zip -qr -X "../$name.zip" "$name")
echo "$zip_path"
