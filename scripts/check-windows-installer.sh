#!/usr/bin/env bash
# Installs the Windows installer silently into a fresh Wine prefix, checks
# every file and the Start-menu entry, uninstalls it silently and checks that
# nothing of it is left while the user's presets under %APPDATA% stay.
# Usage: check-windows-installer.sh SETUP.exe
set -euo pipefail
SETUP="$(realpath "$1")"
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
PREFIX="$(dirname "$SETUP")/installer-check-prefix"
fail() { echo "installer: $*" >&2; exit 1; }

rm -rf "$PREFIX"
bash "$ROOT/scripts/wine-prefix.sh" start "$PREFIX" >/dev/null
trap 'bash "$ROOT/scripts/wine-prefix.sh" stop "$PREFIX"' EXIT
export WINEPREFIX="$PREFIX" WINEDLLOVERRIDES="mscoree,mshtml=" WINEDEBUG=-all
DISPLAY="$(cat "$PREFIX/display")"
export DISPLAY
drive="$PREFIX/drive_c"
appdata="$drive/users/$(id -un)/AppData/Roaming"

vst3="$drive/Program Files/Common Files/VST3/VELMOR SYNTH Free.vst3"
app="$drive/Program Files/Ardek/VELMOR SYNTH Free"
startmenu="$drive/ProgramData/Microsoft/Windows/Start Menu/Programs/VELMOR SYNTH Free.lnk"
installed=(
    "$vst3/Contents/x86_64-win/VELMOR SYNTH Free.vst3"
    "$app/VELMOR SYNTH Free.exe"
    "$app/velmor-render.exe"
    "$app/uninstall.exe"
    "$app/licences/LICENSE-JUCE.txt"
    "$app/licences/LICENSE-DejaVu.txt"
    "$app/licences/LICENSE-NotoSansCJK.txt"
    "$startmenu"
)

wine "$SETUP" /S || fail "the installer failed"
wineserver -w
for f in "${installed[@]}"; do [ -s "$f" ] || fail "not installed: ${f#"$drive"/}"; done
wine reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\VELMOR SYNTH Free' /v DisplayVersion 2>/dev/null |
    tr -d '\r' | grep -q '1\.0\.0' || fail "no uninstall entry"

# What the user made must survive the uninstall.
mkdir -p "$appdata/Ardek/VELMOR SYNTH Free"
echo '<UserPresets/>' >"$appdata/Ardek/VELMOR SYNTH Free/UserPresets.xml"

wine "C:\\Program Files\\Ardek\\VELMOR SYNTH Free\\uninstall.exe" /S || fail "the uninstaller failed"
wineserver -w
for _ in $(seq 100); do [ -e "$app" ] || break; sleep 0.1; done
for f in "${installed[@]}" "$vst3" "$app" "$drive/Program Files/Ardek"; do
    [ ! -e "$f" ] || fail "left behind: ${f#"$drive"/}"
done
if wine reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\VELMOR SYNTH Free' >/dev/null 2>&1; then
    fail "the uninstall entry is left"
fi
[ -f "$appdata/Ardek/VELMOR SYNTH Free/UserPresets.xml" ] || fail "the user's presets were removed"
echo "installer: installed $(basename "$SETUP") silently, uninstalled it without a trace, the user's presets kept"
