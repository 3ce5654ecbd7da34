#!/usr/bin/env bash
# Installs what is missing, builds the front end and starts it (VexaFE2, the wide
# layout; pass "VexaFE" to start the compact one). The emulator folder is the
# program's own folder unless the settings store names another ("AppPath").
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake -S . -B build-run -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF >/dev/null
cmake --build build-run --target "${1:-VexaFE2}"
exec "./build-run/${1:-VexaFE2}"
