#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test:
#  1. the test suite (GoogleTest, Qt offscreen; the X11 tests under Xvfb);
#  2. the same suite built with clang under AddressSanitizer and UndefinedBehaviorSanitizer;
#  3. each fuzz target (libFuzzer) for a bounded time on its seed corpus;
#  4. between 1 and 2, the Debian package: built and checked as a distribution
#     would (lintian, desktop-file-validate, appstreamcli, man); then, as root
#     only and when the package is not installed already, installed, started
#     and removed again.
#  5. after 4, the Windows build and its tests under wine, whenever Qt for
#     Windows has been built on this machine (one line says so otherwise).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh

jobs=$(nproc)
fuzz_seconds=${VEXA_FUZZ_SECONDS:-20}

echo "== build and test (g++)"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Debug -DBUILD_TESTING=ON >/dev/null
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure --no-tests=error -j "$jobs"

echo "== Debian package"
package=vexafe
rm -f build/${package}_*.deb
(cd build && cpack -G DEB >/dev/null)
deb=$(echo build/${package}_*.deb)
(
  # What a distribution checks, on the package's own files.
  unpacked=$(mktemp -d)
  trap 'rm -rf "$unpacked"' EXIT
  dpkg-deb -x "$deb" "$unpacked"
  fail() { echo "$deb: $1"; exit 1; }
  # SDL is loaded when the joysticks are first read, so no linked library names it.
  dpkg-deb -f "$deb" Depends | grep -q 'libsdl2-2\.0-0' || fail "does not depend on SDL (libsdl2-2.0-0)"
  if command -v lintian >/dev/null; then
    # Errors and warnings fail; the informational tags are not shown.
    lintian --fail-on error,warning "$deb" || fail "lintian reports the tags above"
  else
    echo "-- lintian is not installed: skipped"
  fi
  if command -v desktop-file-validate >/dev/null; then
    report=$(desktop-file-validate "$unpacked"/usr/share/applications/*.desktop 2>&1) || true
    [ -z "$report" ] || { echo "$report"; fail "desktop-file-validate reports the above"; }
  else
    echo "-- desktop-file-validate is not installed: skipped"
  fi
  if command -v appstreamcli >/dev/null; then
    # The tree: the metadata, and the desktop entries and icons it names.
    report=$(appstreamcli validate-tree --no-net --pedantic "$unpacked" 2>&1) ||
      { echo "$report"; fail "appstreamcli reports the above"; }
    grep -qE '^[[:space:]]*[EWIP]: ' <<<"$report" && { echo "$report"; fail "appstreamcli reports the above"; }
  else
    echo "-- appstreamcli is not installed: skipped"
  fi
  if command -v man >/dev/null; then
    for page in VexaFE2 VexaFE; do
      file=$unpacked/usr/share/man/man6/$page.6.gz
      [ -f "$file" ] || fail "no manual page $page(6)"
      report=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$file" 2>&1 >/dev/null) || true
      [ -z "$report" ] || { echo "$report"; fail "man -l $page.6.gz warns"; }
    done
  else
    echo "-- man is not installed: skipped"
  fi
)
echo "-- $deb: lintian, desktop-file-validate, appstreamcli and man -l report nothing"

if [ "$(id -u)" -ne 0 ]; then
  echo "-- installing it skipped: installing a package needs root"
elif dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
  echo "-- installing it skipped: $package is installed on this machine; it is left as it is"
else
  (
    # Leave the machine as it was, whatever happens below.
    trap 'dpkg -r "$package" >/dev/null' EXIT
    dpkg -i "$deb" >/dev/null
    listed=$(dpkg -L "$package")
    for file in /usr/games/VexaFE2 /usr/games/VexaFE \
                /usr/share/applications/org.example.vexafe.desktop \
                /usr/share/applications/org.example.vexafe.compact.desktop \
                /usr/share/metainfo/org.example.vexafe.metainfo.xml \
                /usr/share/icons/hicolor/scalable/apps/vexafe.svg \
                /usr/share/icons/hicolor/{48x48,64x64,128x128,256x256}/apps/vexafe.png \
                /usr/share/man/man6/VexaFE2.6.gz /usr/share/man/man6/VexaFE.6.gz \
                /usr/share/doc/vexafe/copyright /usr/share/doc/vexafe/changelog.gz; do
      grep -qxF "$file" <<<"$listed" || { echo "$deb does not install $file"; exit 1; }
    done
    # The desktop entries start what the package installed.
    for entry in org.example.vexafe:/usr/games/VexaFE2 org.example.vexafe.compact:/usr/games/VexaFE; do
      grep -qxF "Exec=${entry#*:}" "/usr/share/applications/${entry%%:*}.desktop" ||
        { echo "${entry%%:*}.desktop does not start ${entry#*:}"; exit 1; }
    done
    # It starts: with fresh settings and no emulator it shows its window and
    # stays up until it is stopped (timeout's 124).
    settings=$(mktemp -d)
    status=0
    XDG_CONFIG_HOME=$settings QT_QPA_PLATFORM=xcb \
      xvfb-run -a -s -noreset timeout 4 /usr/games/VexaFE2 >/dev/null 2>&1 || status=$?
    rm -rf "$settings"
    [ "$status" -eq 124 ] || { echo "/usr/games/VexaFE2 from $deb did not stay up (exit $status)"; exit 1; }
  )
  echo "-- $deb installs the programs, their desktop entries, metadata, icons, manual pages and licence, starts, and is removed again"
fi

echo "== Windows build and tests (MinGW-w64, wine)"
./scripts/test-windows.sh

echo "== build and test under ASan/UBSan (clang)"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_CXX_COMPILER=clang++ \
  -DVEXA_SANITIZE=ON -DVEXA_FUZZ=ON -DVEXA_BUILD_APPS=OFF -DBUILD_TESTING=ON >/dev/null
cmake --build build-asan -j "$jobs"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/scripts/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
asan_log=build-asan/ctest.log
if ! ctest --test-dir build-asan --output-on-failure --no-tests=error -j "$jobs" 2>&1 | tee "$asan_log"; then
  # LeakSanitizer's own tracer now and then crashes while it stops the threads
  # for the leak check at exit (it says so, and reports no leak); only such a
  # run is tried once more. Any other failure stands.
  if grep -q "LeakSanitizer has encountered a fatal error" "$asan_log" &&
     ! grep -q "ERROR: LeakSanitizer: detected memory leaks" "$asan_log"; then
    echo "-- LeakSanitizer's tracer failed; running the failed tests once more"
    ctest --test-dir build-asan --output-on-failure --rerun-failed
  else
    exit 1
  fi
fi

echo "== fuzz (${fuzz_seconds}s per target)"
artifacts=build-asan/fuzz-artifacts
mkdir -p "$artifacts"
for target in build-asan/fuzz/fuzz_*; do
  [ -x "$target" ] || continue
  name=$(basename "$target")
  corpus=fuzz/corpus/${name#fuzz_}
  work=$(mktemp -d)
  cp -r "$corpus"/. "$work"/ 2>/dev/null || true
  log="$artifacts/$name.log"
  status=0
  "$target" -max_total_time="$fuzz_seconds" -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$artifacts/$name-" "$work" >"$log" 2>&1 || status=$?
  rm -rf "$work"
  if [ "$status" -ne 0 ]; then
    tail -n 40 "$log"
    echo "$name failed (exit $status); the input is in $artifacts/"
    exit 1
  fi
  echo "-- $name: $(grep -E '^Done [0-9]+ runs' "$log" || tail -n 1 "$log")"
done
echo "== all tests passed"
