#!/usr/bin/env bash
# Makes a private, headless Wine prefix (no Mono, no Gecko prompts) for the
# Windows build's tests and waits until Wine has finished setting it up.
set -euo pipefail
export WINEPREFIX="$1" WINEDLLOVERRIDES="mscoree,mshtml=" WINEDEBUG=-all
if [ ! -f "$WINEPREFIX/system.reg" ]; then
    mkdir -p "$WINEPREFIX"
    wine wineboot -i >/dev/null 2>&1
fi
wineserver -w
test -d "$WINEPREFIX/drive_c/windows/system32"
echo "Wine prefix ready: $WINEPREFIX"
