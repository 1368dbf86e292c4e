#!/usr/bin/env bash
# Starts the Standalone under a virtual display with a scratch home folder,
# clicks a key of its on-screen keyboard, quits it as Ctrl+C in a terminal
# does, and checks that it ended cleanly, printed no display errors and kept
# its audio and MIDI device choice in its settings file.
# With a SETTINGS case, the settings file is first put in place as:
#   fifo     a named pipe, which the app must not wait on;
#   damaged  a settings file cut short, with an older backup beside it;
#   no-room  a named pipe with every backup name beside it taken, so that it
#            cannot be moved aside: the app must neither read nor replace it.
#   former   no settings file yet, but one at the framework's old place for it
#            (~/.config/VELMOR SYNTH Free.settings): its settings carry over,
#            and it stays as it was.
# Usage: standalone-session.sh PATH-TO-STANDALONE [SETTINGS]
set -euo pipefail
APP="$1"
CASE="${2:-none}"
fail() { echo "standalone: $*" >&2; [ -f "$work/err.log" ] && sed 's/^/  stderr: /' "$work/err.log" >&2; exit 1; }
for tool in Xvfb xdotool; do command -v "$tool" >/dev/null || { echo "standalone: $tool is missing" >&2; exit 1; }; done
[ -x "$APP" ] || { echo "standalone: no app at $APP" >&2; exit 1; }

source "$(dirname "${BASH_SOURCE[0]}")/wait-for-window.sh"
work="$(mktemp -d)"
xvfb=""
app=""
cleanup() {
    [ -n "$app" ] && kill -9 "$app" 2>/dev/null || true
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# A display number nobody uses, well away from :0, which the framework's
# programs fall back to when DISPLAY is empty (the unit and host tests run
# beside this one).
source "$(dirname "${BASH_SOURCE[0]}")/private-display.sh"
take_private_display 120 199 1920x1080x24 || fail "the virtual display did not start"

# The settings folder of the platform layer, as the app finds it from HOME.
settings_dir="$work/.config/Ardek/VELMOR SYNTH Free"
settings="$settings_dir/Standalone.settings"
former="$work/.config/VELMOR SYNTH Free.settings"
mkdir -p "$settings_dir"
case "$CASE" in
none) ;;
former)
    printf '%s\n' '<?xml version="1.0" encoding="UTF-8"?>' '' '<PROPERTIES>' \
        '  <VALUE name="lastStateFile" val="/home/me/Live set.xml"/>' '</PROPERTIES>' >"$former"
    cp "$former" "$work/former.copy"
    ;;
fifo) mkfifo "$settings" ;;
damaged)
    printf '%s\n' '<?xml version="1.0" encoding="UTF-8"?>' '' '<PROPERTIES>' \
        '  <VALUE name="shouldMuteInput" val="0"/>' '  <VALUE name="lastStateFile" val="/home/me/Live set.xml"/>' \
        '  <VALUE name="audioSetup">' '    <DEVICESETUP deviceType="ALSA" audioOutputDeviceName="USB Aud' >"$settings"
    cp "$settings" "$work/damaged.copy"
    echo "an older backup" >"$settings.bak"
    ;;
no-room)
    mkfifo "$settings"
    : >"$settings.bak"
    for n in $(seq 2 999); do : >"$settings_dir/Standalone.settings.$n.bak"; done
    ;;
*) fail "unknown settings case $CASE" ;;
esac

HOME="$work" XDG_CONFIG_HOME="$work/.config" env -u VELMOR_SETTINGS_DIR "$APP" >"$work/out.log" 2>"$work/err.log" &
app=$!
window="$(wait_for_window "$app" 30 "VELMOR SYNTH Free")" || fail "no window appeared"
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
case "$CASE" in
no-room)
    [ -p "$settings" ] || fail "the settings pipe that could not be moved aside was replaced"
    [ -z "$(find "$settings_dir" -name '*.bak' -size +0c)" ] || fail "a backup was written over"
    echo "standalone: started and quit cleanly beside a settings pipe it could not move aside, and left it alone"
    exit 0
    ;;
fifo) [ -p "$settings.bak" ] || fail "the settings pipe was not kept as its backup" ;;
damaged)
    cmp -s "$work/damaged.copy" "$settings.2.bak" || fail "the damaged settings file was not kept byte for byte"
    [ "$(cat "$settings.bak")" = "an older backup" ] || fail "the older backup was written over"
    ;;
former)
    grep -qF 'val="/home/me/Live set.xml"' "$settings" || fail "the settings at the former place did not carry over"
    cmp -s "$work/former.copy" "$former" || fail "the settings file at the former place was changed"
    ;;
esac
[ -f "$settings" ] || fail "no settings file was written"
grep -q 'audioSetup' "$settings" || fail "the settings file keeps no device choice"
echo "standalone: started, played a key, quit cleanly and kept its device choice (settings: $CASE)"
