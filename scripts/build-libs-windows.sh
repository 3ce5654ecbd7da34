#!/usr/bin/env bash
# Builds SDL2 (joysticks) and libzip (ROM archives) for Windows (x86_64,
# MinGW-w64 with POSIX threads) from Debian's sources of the versions the Linux
# build uses, once per machine, into a cache folder outside the work tree;
# later runs find it there and return at once. zlib for libzip is Debian's
# MinGW build of it (libz-mingw-w64-dev).
#
#   scripts/build-libs-windows.sh          build (or reuse) and print the prefix
#   scripts/build-libs-windows.sh --prefix print the prefix only, building nothing
#
# The cache folder is $VEXA_LIBS_WINDOWS (default ~/.cache/vexafe/libs-windows):
# bin/ holds the DLLs, lib/cmake/ the CMake packages (SDL2, libzip) that
# cmake/mingw-w64.cmake finds there. Runs as root on Debian (it adds a deb-src
# entry and installs the compilers).
set -euo pipefail
cd "$(dirname "$0")/.."

. scripts/windows-cache.sh
vexa_cache_prefix "${VEXA_LIBS_WINDOWS:-$(vexa_cache_dir)/libs-windows}" "${1:-}"

# The Linux build's SDL2 and libzip say which versions to build.
vexa_prepare_cross_build libsdl2-dev libzip-dev libz-mingw-w64-dev
work=${VEXA_LIBS_WINDOWS_WORK:-$prefix.build}
mkdir -p "$work"
vexa_debian_source "$work/sdl2" libsdl2-dev
vexa_debian_source "$work/libzip" libzip-dev
vexa_write_toolchain "$work/toolchain.cmake"
rm -rf "$prefix"

configure() {
  local name=$1
  shift
  cmake -S "$work/$name" -B "$work/$name-build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$work/toolchain.cmake" \
    -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" \
    "$@" >"$work/$name-configure.log"
}
build() {
  nice -n 10 cmake --build "$work/$1-build" -j "$(nproc)" >"$work/$1-build.log"
  cmake --install "$work/$1-build" >"$work/$1-install.log"
}

# SDL2 as a DLL, every subsystem as SDL's own defaults for Windows have it:
# its joysticks need its Windows video driver's helper window. No test programs.
configure sdl2 -DSDL_SHARED=ON -DSDL_STATIC=OFF -DSDL_TEST=OFF
build sdl2

# libzip as a DLL with deflate (zlib) only, as ROM archives are; encryption
# through Windows' own cryptography, no other compression library, none of
# its tools, tests or manual pages.
configure libzip -DBUILD_SHARED_LIBS=ON \
  -DENABLE_BZIP2=OFF -DENABLE_LZMA=OFF \
  -DENABLE_GNUTLS=OFF -DENABLE_OPENSSL=OFF -DENABLE_MBEDTLS=OFF -DENABLE_COMMONCRYPTO=OFF \
  -DENABLE_WINDOWS_CRYPTO=ON \
  -DBUILD_TOOLS=OFF -DBUILD_REGRESS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_DOC=OFF
build libzip

# Which sources the cache holds, for whoever wonders later.
{
  echo "SDL2 $(dpkg-query -W -f='${source:Version}' libsdl2-dev)"
  echo "libzip $(dpkg-query -W -f='${source:Version}' libzip-dev)"
  echo "zlib $(dpkg-query -W -f='${Version}' libz-mingw-w64-dev) (libz-mingw-w64-dev)"
} >"$stamp"
echo "$prefix"
