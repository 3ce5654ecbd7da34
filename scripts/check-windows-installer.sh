#!/usr/bin/env bash
# Checks the Windows installer as a user (or a deployment tool) would meet it,
# under wine on a fresh prefix with nothing of the build on wine's PATH:
#  - a silent install (/S) puts the zip's programs, DLLs and licences (not its
#    demo folder) into Program Files, with Start-menu entries for both
#    programs and the Uninstall key that lists it among the installed programs;
#  - started from its Start-menu entry, the front end plays the zip's demo
#    emulator folder in the bezel and checks its ROM archives;
#  - the silent uninstall that the Uninstall key names removes every file it
#    installed, the entries and the key, and leaves the user's settings, the
#    emulator folder and a file the user put beside the programs;
#  - /D=FOLDER installs into a folder of the user's choice.
#
#   scripts/check-windows-installer.sh SETUP.exe ZIP   (inside an X server, e.g. xvfb-run)
# Leaves screenshots in the installer's folder (installer-main.png, ...).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
setup=$(realpath "$1")
zip=$(realpath "$2")
check="installer check"
. "$here/windows-check.sh"
vexa_fresh_prefix "$(mktemp -d /tmp/vexafe-installer.XXXXXX)"
work=$vexa_check_work

uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\VexaFE'
settings_key='HKCU\Software\VB and VBA Program Settings\VexaFE\Settings'
installed="$WINEPREFIX/drive_c/Program Files/VeXa Front End"
menu="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/VeXa Front End"
version=$(basename "$zip" | sed -n 's/^VexaFE-\([0-9.]*\)-windows-x64\.zip$/\1/p')

# A value of the Uninstall key as reg.exe shows it; empty when missing.
uninstall_value() {
  wine reg query "$uninstall_key" /v "$1" 2>/dev/null | tr -d '\r' | sed -n "s/^ *$1 *REG_[A-Z_]* *//p"
}
# Runs a command line through cmd as Windows would run it, from a batch file
# (wine would otherwise quote it again on its way to cmd).
run_line() {
  printf '@%s\r\n' "$1" >"$work/line.bat"
  wine cmd /c "$(winepath -w "$work/line.bat")"
}
# Waits for the uninstaller, which runs on from a copy of itself after the
# started one has returned, to remove the key.
wait_uninstalled() {
  for _ in $(seq 1 150); do
    wine reg query "$uninstall_key" >/dev/null 2>&1 || return 0
    sleep 0.2
  done
  fail "the uninstaller did not remove the Uninstall key"
}

unzip -q "$zip" -d "$work/unpacked"
app=$(echo "$work"/unpacked/VexaFE-*)
mv "$app/demo" "$work/Vexa demo"

echo "-- silent install"
wine "$setup" /S || fail "the silent install failed"
[ -f "$installed/uninstall.exe" ] || fail "nothing was installed in Program Files"
(cd "$app" && find . -type f ! -name README.txt | sort) >"$work/expected.txt"
(cd "$installed" && find . -type f ! -name uninstall.exe | sort) >"$work/installed.txt"
diff -u "$work/expected.txt" "$work/installed.txt" >&2 || fail "the installed files are not the zip's (above)"
for entry in "VeXa Front End" "VeXa Front End (compact)"; do
  [ -f "$menu/$entry.lnk" ] || fail "no Start-menu entry \"$entry\""
done
[ "$(uninstall_value DisplayName)" = "VeXa Front End" ] || fail "DisplayName is \"$(uninstall_value DisplayName)\""
[ "$(uninstall_value DisplayVersion)" = "$version" ] || fail "DisplayVersion is \"$(uninstall_value DisplayVersion)\""
[ -n "$(uninstall_value Publisher)" ] || fail "no Publisher"
[ "$(uninstall_value DisplayIcon)" = 'C:\Program Files\VeXa Front End\VexaFE2.exe,0' ] ||
  fail "DisplayIcon is \"$(uninstall_value DisplayIcon)\""
[ "$(uninstall_value UninstallString)" = '"C:\Program Files\VeXa Front End\uninstall.exe"' ] ||
  fail "UninstallString is \"$(uninstall_value UninstallString)\""
quiet=$(uninstall_value QuietUninstallString)
[ "$quiet" = '"C:\Program Files\VeXa Front End\uninstall.exe" /S' ] || fail "QuietUninstallString is \"$quiet\""
echo "-- installed: $(wc -l <"$work/installed.txt") files, both Start-menu entries, the Uninstall key"

echo "-- neither uninstall nor install while the program runs"
# With an emulator folder, so that no box about a missing emulator stands in front.
wine reg add "$settings_key" /v AppPath /t REG_SZ /d "$(winepath -w "$work/Vexa demo")\\" /f >/dev/null
(cd "$installed" && wine ./VexaFE2.exe >/dev/null 2>&1) &
main=$(wait_window '^Vexa Front-End 2\.2$' 90) || fail "the installed program did not start"
# In place (_?=), so that its exit status is the uninstaller's.
status=0
run_line '"C:\Program Files\VeXa Front End\uninstall.exe" /S _?=C:\Program Files\VeXa Front End' || status=$?
[ "$status" -ne 0 ] || fail "the silent uninstall went ahead while the program ran"
status=0
wine "$setup" /S || status=$?
[ "$status" -ne 0 ] || fail "the silent install went ahead while the program ran"
(cd "$installed" && find . -type f ! -name uninstall.exe | sort) | cmp -s - "$work/installed.txt" ||
  fail "files changed while the program ran"
wine reg query "$uninstall_key" >/dev/null 2>&1 || fail "the Uninstall key went while the program ran"
vexa_focus "$main"
xdotool key --clearmodifiers alt+F4
for _ in $(seq 1 100); do
  vexa_running 'VexaFE2\.exe' || break
  sleep 0.2
done
vexa_running 'VexaFE2\.exe' && fail "the program did not end on Alt+F4"
echo "-- both said no (exit status $status) and changed nothing"

# The wide window's entry starts it in its folder; start waits for it to end.
VEXA_SHOTS="$(dirname "$setup")/installer" vexa_check_plays "$work/Vexa demo" \
  wine start /wait /unix "$menu/VeXa Front End.lnk"

echo "-- silent uninstall"
echo "my notes" >"$installed/my notes.txt"
run_line "$quiet" || fail "the silent uninstall failed"
wait_uninstalled
left=$(cd "$installed" && find . -type f | sort)
[ "$left" = "./my notes.txt" ] || fail "the uninstaller left (or took) files: $left"
[ ! -e "$menu" ] || fail "the Start-menu entries are still there"
wine reg query "$settings_key" /v AppPath >/dev/null 2>&1 || fail "the uninstaller took the user's settings"
wine reg query "$settings_key" /v LastUsedVersion >/dev/null 2>&1 || fail "the uninstaller took the user's settings"
for file in Vexa.exe stand_in.txt stand_in_runs.txt VexaFE.bat roms/sfex2pj.zip; do
  [ -f "$work/Vexa demo/$file" ] || fail "the uninstaller touched the emulator folder: $file is gone"
done
echo "-- uninstalled: no program file, entry or key left; the settings, the emulator folder and the user's file stay"

echo "-- silent install into a folder of the user's choice"
chosen="$WINEPREFIX/drive_c/Games/VeXa FE"
run_line "$(winepath -w "$setup") /S /D=C:\\Games\\VeXa FE" || fail "the install into C:\\Games\\VeXa FE failed"
[ -f "$chosen/VexaFE2.exe" ] && [ -f "$chosen/SDL2.dll" ] || fail "nothing was installed in C:\\Games\\VeXa FE"
[ "$(uninstall_value InstallLocation)" = 'C:\Games\VeXa FE' ] || fail "InstallLocation is \"$(uninstall_value InstallLocation)\""
run_line "$(uninstall_value QuietUninstallString)" || fail "the silent uninstall failed"
wait_uninstalled
[ ! -e "$chosen" ] || fail "the uninstaller left $(cd "$chosen" && find . | tr '\n' ' ')"
echo "-- the installer works"
