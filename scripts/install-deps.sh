#!/usr/bin/env bash
# Installs what the build and the tests need, skipping what is already there.
# Runs as root on a Debian machine (the README's commands and CI call it).
set -euo pipefail

packages=(
  cmake g++ make ninja-build pkg-config
  qt6-base-dev qt6-qpa-plugins qt6-image-formats-plugins
  libgtest-dev libgmock-dev
  libxcb1-dev
  libsdl2-dev  # joysticks and game pads
  libzip-dev unzip  # ROM archives; unzip is the ROM check benchmark's baseline
  clang libclang-rt-14-dev
  xvfb xauth x11-apps imagemagick xdotool openbox
  icewm  # the X11 tests under a window manager that nests clients three levels deep
  weston xwayland qt6-wayland  # the X11 tests in a Wayland session (headless weston with XWayland)
  fonts-dejavu-core
  dpkg-dev file
  librsvg2-bin  # rsvg-convert draws the PNG icons from the SVG at build time
  lintian appstream desktop-file-utils  # the package's checks: lintian, appstreamcli, desktop-file-validate
  man-db groff-base  # man -l renders the manual pages with their warnings
  at-spi2-core dbus-daemon python3-pyatspi  # the screen-reader names test: the accessibility bus and its client
  # The Windows build and its tests: MinGW-w64 (POSIX threads), GoogleTest's
  # sources to cross-build, wine to run the programs, zip for the package.
  gcc-mingw-w64-x86-64-posix g++-mingw-w64-x86-64-posix googletest wine zip
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
