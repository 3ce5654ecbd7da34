#!/usr/bin/env bash
# Builds Qt for Windows (x86_64, MinGW-w64 with POSIX threads) from Debian's
# source of the Qt the Linux build uses, once per machine, into a cache folder
# outside the work tree; later runs find it there and return at once.
#
#   scripts/build-qt-windows.sh          build (or reuse) and print the prefix
#   scripts/build-qt-windows.sh --prefix print the prefix only, building nothing
#
# The cache folder is $VEXA_QT_WINDOWS (default ~/.cache/vexafe/qt6-windows).
# Runs as root on Debian (it adds a deb-src entry and installs the compilers).
set -euo pipefail
cd "$(dirname "$0")/.."

prefix=${VEXA_QT_WINDOWS:-${XDG_CACHE_HOME:-$HOME/.cache}/vexafe/qt6-windows}
if [ "${1:-}" = "--prefix" ]; then
  echo "$prefix"
  exit 0
fi
stamp=$prefix/.complete
if [ -f "$stamp" ]; then
  echo "$prefix"
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive

# The compilers and the host Qt tools of the same version.
need=(g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix qt6-base-dev qt6-base-dev-tools
      dpkg-dev cmake ninja-build)
missing=()
for p in "${need[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

# Source packages: the same suites as the binary entries, as deb-src.
src_list=/etc/apt/sources.list.d/vexafe-deb-src.sources
if ! grep -rqs '^Types:.*deb-src\|^deb-src ' /etc/apt/sources.list /etc/apt/sources.list.d/; then
  tmp=$(mktemp)
  for f in /etc/apt/sources.list.d/debian.sources; do
    [ -f "$f" ] && sed -e 's/^Types: deb$/Types: deb-src/' "$f" >>"$tmp"
  done
  if [ ! -s "$tmp" ] && [ -f /etc/apt/sources.list ]; then
    grep -E '^deb .*debian' /etc/apt/sources.list | sed 's/^deb /deb-src /' >"$tmp" || true
    src_list=/etc/apt/sources.list.d/vexafe-deb-src.list
  fi
  $SUDO install -m 644 "$tmp" "$src_list"
  rm -f "$tmp"
  $SUDO apt-get update -qq
elif [ ${#missing[@]} -ne 0 ]; then
  $SUDO apt-get update -qq
fi
if [ ${#missing[@]} -ne 0 ]; then
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

version=$(dpkg-query -W -f='${Version}' qt6-base-dev)
work=${VEXA_QT_WINDOWS_WORK:-$prefix.build}
mkdir -p "$work"
cd "$work"
if [ ! -d source ]; then
  rm -rf download && mkdir download
  (cd download && apt-get source --download-only -qq "qt6-base=$version" >/dev/null)
  dpkg-source -x download/qt6-base_*.dsc source >/dev/null
fi

cat >toolchain.cmake <<'EOF'
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
EOF

# Only what the front end and its tests use: Core, Gui, Widgets, Test, the
# windows platform plug-in, the Vista style and the picture formats. wintab.h
# is not in Debian's source, hence no tablet events; the platform plug-in
# needs OpenGL, so that stays on.
if [ ! -f build/build.ninja ]; then
  cmake -S source -B build -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$work/toolchain.cmake" \
    -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF \
    -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_dbus=OFF \
    -DFEATURE_printsupport=OFF -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF \
    -DFEATURE_system_zlib=OFF -DFEATURE_tabletevent=OFF >configure.log
fi
nice -n 10 cmake --build build -j "$(nproc)" >build.log
cmake --install build >install.log
touch "$stamp"
echo "$prefix"
