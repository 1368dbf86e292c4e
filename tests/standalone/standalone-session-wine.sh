#!/usr/bin/env bash
# The Windows Standalone under Wine on the tests' virtual display: starts it, clicks a
# key of its on-screen keyboard (Wine's audio, or no device at all on a
# machine without sound), closes its window with the title bar's close button
# and checks that it ended with status 0 and wrote its settings
# file under %APPDATA%.
# Usage: standalone-session-wine.sh PATH-TO-EXE WINEPREFIX
set -euo pipefail
APP="$1"
export WINEPREFIX="$2" WINEDLLOVERRIDES="mscoree,mshtml=" WINEDEBUG=-all
fail() { echo "standalone (Windows): $*" >&2; [ -f "$work/err.log" ] && tail -5 "$work/err.log" | sed 's/^/  stderr: /' >&2; exit 1; }
for tool in xdotool wine; do command -v "$tool" >/dev/null || { echo "standalone: $tool is missing" >&2; exit 1; }; done
[ -f "$APP" ] || { echo "standalone: no app at $APP" >&2; exit 1; }

source "$(dirname "${BASH_SOURCE[0]}")/wait-for-window.sh"
work="$(mktemp -d)"
app=""
xvfb=""
cleanup() {
    [ -n "$app" ] && kill -9 "$app" 2>/dev/null || true
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# The display the prefix's other tests share (scripts/wine-prefix.sh start).
DISPLAY="$(cat "$WINEPREFIX/display")" || fail "the Wine prefix has no display"
export DISPLAY
# Once, in a full run, that display no longer answered by the time this test
# ran; the session then takes a display of its own rather than fail on the
# display instead of the app. A free number is taken by the server's own lock.
if ! xdotool getdisplaygeometry >/dev/null 2>&1; then
    echo "standalone (Windows): the shared display $DISPLAY does not answer; starting one of its own" >&2
    source "$(dirname "${BASH_SOURCE[0]}")/private-display.sh"
    take_private_display 200 299 2560x1600x24 || fail "no display could be started"
    xdotool getdisplaygeometry >/dev/null 2>&1 || fail "no display answers"
fi

appdata="$(wine cmd /c echo %APPDATA% 2>/dev/null | tr -d '\r')"
# The settings folder of the platform layer, in the roaming application data.
settings="$(winepath -u "$appdata\\Ardek\\VELMOR SYNTH Free\\Standalone.settings" 2>/dev/null)"
rm -f "$settings"

wine "$APP" >"$work/out.log" 2>"$work/err.log" &
app=$!
window="$(wait_for_window "$app" 60 "^VELMOR SYNTH Free$")" || fail "no window appeared"
eval "$(xdotool getwindowgeometry --shell "$window")"
xdotool mousemove --window "$window" $((WIDTH / 2)) $((HEIGHT - 20)) mousedown 1
sleep 0.5
xdotool mouseup 1
sleep 1
kill -0 "$app" 2>/dev/null || fail "the app died after a key of its keyboard was played"

# Closed as a musician closes it: a click on the close button at the right
# end of its title bar. (Wine's taskkill, which posts WM_CLOSE to the
# program's windows, was seen to leave it running when every core was busy,
# while the click closed it every time.) Closing the audio devices under Wine
# takes several seconds.
eval "$(xdotool getwindowgeometry --shell "$window")"
xdotool mousemove --window "$window" $((WIDTH - 12)) 12 click 1
status=0
for _ in $(seq 600); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
kill -0 "$app" 2>/dev/null && fail "the app did not quit within 60 s"
wait "$app" || status=$?
app=""
[ "$status" -eq 0 ] || fail "the app ended with status $status"
grep -i -E 'Unhandled exception|page fault|Segmentation' "$work/err.log" && fail "the app crashed"
[ -f "$settings" ] || fail "no settings file was written at $settings"
grep -q 'audioSetup' "$settings" || fail "the settings file keeps no device choice"
echo "standalone (Windows): started, played a key, quit cleanly and wrote $appdata\\VELMOR SYNTH Free"
