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

. scripts/windows-cache.sh
vexa_cache_prefix "${VEXA_QT_WINDOWS:-$(vexa_cache_dir)/qt6-windows}" "${1:-}"

# The host Qt tools of the same version come with the Linux build's packages.
vexa_prepare_cross_build qt6-base-dev qt6-base-dev-tools

work=${VEXA_QT_WINDOWS_WORK:-$prefix.build}
mkdir -p "$work"
vexa_debian_source "$work/source" qt6-base-dev
cd "$work"
vexa_write_toolchain toolchain.cmake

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
