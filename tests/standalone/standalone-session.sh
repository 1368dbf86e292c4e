#!/usr/bin/env bash
# Starts the Standalone under a virtual display with a scratch home folder,
# clicks a key of its on-screen keyboard, quits it as Ctrl+C in a terminal
# does, and checks that it ended cleanly, printed no display errors and kept
# its audio and MIDI device choice in its settings file.
# Usage: standalone-session.sh PATH-TO-STANDALONE
set -euo pipefail
APP="$1"
fail() { echo "standalone: $*" >&2; [ -f "$work/err.log" ] && sed 's/^/  stderr: /' "$work/err.log" >&2; exit 1; }
for tool in Xvfb xdotool; do command -v "$tool" >/dev/null || { echo "standalone: $tool is missing" >&2; exit 1; }; done
[ -x "$APP" ] || { echo "standalone: no app at $APP" >&2; exit 1; }

work="$(mktemp -d)"
xvfb=""
app=""
cleanup() {
    [ -n "$app" ] && kill -9 "$app" 2>/dev/null || true
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# A display number nobody uses: other tests may run their own at the same time.
display=""
for n in $(seq 120 199); do
    if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then display=$n; break; fi
done
[ -n "$display" ] || fail "no free display number"
Xvfb ":$display" -screen 0 1920x1080x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$display" ] && break; sleep 0.1; done
export DISPLAY=":$display"

HOME="$work" XDG_CONFIG_HOME="$work/.config" "$APP" >"$work/out.log" 2>"$work/err.log" &
app=$!
window="$(timeout 30 xdotool search --sync --onlyvisible --name "VELMOR SYNTH Free" 2>/dev/null | head -n 1)" ||
    fail "no window appeared"
eval "$(xdotool getwindowgeometry --shell "$window")"
# The on-screen keyboard runs along the bottom of the editor: press a key in
# the middle of it for half a second.
xdotool mousemove --window "$window" $((WIDTH / 2)) $((HEIGHT - 20)) mousedown 1
sleep 0.5
xdotool mouseup 1
sleep 1
kill -0 "$app" 2>/dev/null || fail "the app died after a key of its keyboard was played"

kill -INT "$app"
status=0
for _ in $(seq 100); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
kill -0 "$app" 2>/dev/null && fail "the app did not quit within 10 s"
wait "$app" || status=$?
app=""
[ "$status" -eq 0 ] || fail "the app ended with status $status"
if grep -i -E 'X Error|BadWindow|BadMatch|BadAccess|cannot open display|Segmentation' "$work/err.log"; then
    fail "display errors"
fi
settings="$work/.config/VELMOR SYNTH Free.settings"
[ -f "$settings" ] || fail "no settings file was written"
grep -q 'audioSetup' "$settings" || fail "the settings file keeps no device choice"
echo "standalone: started, played a key, quit cleanly and kept its device choice"
