#!/usr/bin/env bash
# The Standalone on a JACK server of its own (the dummy driver, under a server
# name no other test uses) under a virtual display, with a scratch home folder.
#   notes        a JACK client sends notes to the app's MIDI input, each at its
#                own frame within a cycle, and records the app's output: every
#                note must sound from the frame it was sent at (jack-probe).
#   connections  connections made by hand to another client's ports are made
#                again when the app starts next, and one undone by hand is not.
#   no-device    with no JACK server and no ALSA device the window shows a strip
#                saying so, which it does not show while JACK plays; when the
#                server quits under it, the strip appears.
#   fallback     no device chosen yet, and the only ALSA device cannot be opened
#                (as a card that JACK holds): the app finds the JACK server.
# Usage: jack-session.sh PATH-TO-STANDALONE PATH-TO-JACK-PROBE CASE
set -euo pipefail
APP="$1"
PROBE="$2"
CASE="$3"
source "$(dirname "${BASH_SOURCE[0]}")/wait-for-window.sh"
work="$(mktemp -d)"
fail() {
    echo "jack-session: $*" >&2
    for log in app.err jackd.log; do
        [ -f "$work/$log" ] && sed "s/^/  $log: /" "$work/$log" | tail -n 30 >&2
    done
    exit 1
}
for tool in Xvfb xdotool jackd jack_lsp jack_connect jack_disconnect flock; do
    command -v "$tool" >/dev/null || { echo "jack-session: $tool is missing" >&2; exit 1; }
done
[ -x "$APP" ] || fail "no app at $APP"
[ -x "$PROBE" ] || fail "no probe at $PROBE"

xvfb=""
app=""
jackd_pid=""
peers=()
cleanup() {
    [ -n "$app" ] && kill -9 "$app" 2>/dev/null || true
    for peer in "${peers[@]}"; do kill "$peer" 2>/dev/null || true; done
    # They close their clients before the server goes.
    for peer in "${peers[@]}"; do
        for _ in $(seq 50); do kill -0 "$peer" 2>/dev/null || break; sleep 0.1; done
    done
    [ -n "$jackd_pid" ] && stop_jackd
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

source "$(dirname "${BASH_SOURCE[0]}")/private-display.sh"
take_private_display 200 299 1920x1080x24 || fail "the virtual display did not start"

# No client ever starts a server itself, and none finds one until this test
# has started its own.
export JACK_NO_START_SERVER=1
export JACK_DEFAULT_SERVER="velmor-jack-test-none"
# No ALSA device at all, whatever the machine has: an empty configuration
# defines none, and the cards' own files are not read.
: >"$work/alsa.conf"
export ALSA_CONFIG_PATH="$work/alsa.conf"

# The server takes the first free name of a small set, so that tests can run
# side by side. JACK keeps a machine-wide table of eight servers, and a server
# that does not end cleanly leaves its entry behind until one of its name
# starts again: names of this run only would fill the table for good. A name
# is this test's while it holds the name's lock file: two servers started under
# one name at once would take over each other's sockets.
start_jackd() {
    local n
    for n in 0 1 2 3 4 5; do
        exec {jack_lock}>"${TMPDIR:-/tmp}/velmor-jack-test-$n.lock"
        if ! flock -n "$jack_lock"; then
            exec {jack_lock}>&-
            continue
        fi
        export JACK_DEFAULT_SERVER="velmor-jack-test-$n"
        # A server of that name that is not a test's.
        if jack_lsp >/dev/null 2>&1; then
            exec {jack_lock}>&-
            continue
        fi
        # Synchronous mode, so that every client runs in each cycle; a client
        # is given ten seconds per cycle before the server drops it.
        jackd -n "$JACK_DEFAULT_SERVER" --no-realtime --sync -t 10000 -d dummy -r 48000 -p 1024 \
            >>"$work/jackd.log" 2>&1 &
        jackd_pid=$!
        # Stopped by this script, not reported as a job that was killed.
        disown "$jackd_pid"
        for _ in $(seq 300); do
            kill -0 "$jackd_pid" 2>/dev/null || break
            jack_lsp >/dev/null 2>&1 && return 0
            sleep 0.1
        done
        stop_jackd
        exec {jack_lock}>&-
    done
    fail "no JACK server could be started"
}
# Ends the server cleanly, so that it leaves no entry in JACK's table.
stop_jackd() {
    kill "$jackd_pid" 2>/dev/null || true
    for _ in $(seq 100); do kill -0 "$jackd_pid" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$jackd_pid" 2>/dev/null || true
    jackd_pid=""
}

settings_dir="$work/.config/Ardek/VELMOR SYNTH Free"
mkdir -p "$settings_dir"
# JACK chosen in the device settings, as a musician does.
cat >"$settings_dir/Standalone.settings" <<'EOF'
<?xml version="1.0" encoding="UTF-8"?>

<PROPERTIES>
  <VALUE name="audioSetup">
    <DEVICESETUP deviceType="JACK" audioOutputDeviceName="system" audioInputDeviceName="system"/>
  </VALUE>
</PROPERTIES>
EOF

synth="VELMOR SYNTH Free"
height=0
start_app() {
    HOME="$work" XDG_CONFIG_HOME="$work/.config" env -u VELMOR_SETTINGS_DIR "$APP" >"$work/app.out" 2>"$work/app.err" &
    app=$!
    local window
    window="$(wait_for_window "$app" 60 "$synth")" || fail "no window appeared"
    # The window takes its final size once its content is laid out.
    sleep 1
    eval "$(xdotool getwindowgeometry --shell "$window")"
    height="$HEIGHT"
}
wait_for_ports() {
    for _ in $(seq 600); do
        jack_lsp 2>/dev/null | grep -qxF "$synth:midi_in" && return 0
        sleep 0.1
    done
    fail "the app's JACK ports did not appear"
}
quit_app() {
    kill -INT "$app"
    local status=0
    for _ in $(seq 200); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$app" 2>/dev/null && fail "the app did not quit within 20 s"
    wait "$app" || status=$?
    app=""
    [ "$status" -eq 0 ] || fail "the app ended with status $status"
}
# start_peer NAME midi|audio: another client, held until stop_peer NAME.
declare -A peer_pid
start_peer() {
    "$PROBE" hold "$1" "$2" >"$work/$1.out" 2>&1 &
    peer_pid[$1]=$!
    peers+=($!)
    for _ in $(seq 300); do grep -q ready "$work/$1.out" && return 0; sleep 0.1; done
    fail "the client $1 did not start"
}
# It closes its client and ends.
stop_peer() {
    kill "${peer_pid[$1]}"
    wait "${peer_pid[$1]}" 2>/dev/null || true
}
# connected PORT PEER: the JACK graph has that connection.
connected() {
    jack_lsp -c "$1" 2>/dev/null | grep -qxF "   $2"
}
wait_connected() {
    for _ in $(seq 100); do connected "$1" "$2" && return 0; sleep 0.1; done
    return 1
}

case "$CASE" in
notes)
    start_jackd
    start_app
    wait_for_ports
    # Offsets across the cycle of 1024 frames, one near each end.
    "$PROBE" notes "$synth:midi_in" "$synth:out_1" 100 517 900 3 >"$work/probe.log" 2>&1 ||
        { cat "$work/probe.log" >&2; fail "the notes sent to the MIDI input did not sound at their frames"; }
    cat "$work/probe.log"
    quit_app
    ;;
connections)
    start_jackd
    # A keyboard's MIDI output and a recorder's audio input, as two clients
    # (one client on both sides of the app would make a loop in the graph).
    start_peer keyboard midi
    start_peer recorder audio

    start_app
    wait_for_ports
    wait_connected "$synth:out_2" system:playback_2 || fail "the app did not connect its outputs at first"
    jack_connect keyboard:midi_out "$synth:midi_in" || fail "jack_connect refused the MIDI connection"
    jack_connect "$synth:out_1" recorder:in || fail "jack_connect refused the audio connection"
    # Made and undone again by hand: not to be made after the restart.
    jack_connect "$synth:out_2" recorder:in || fail "jack_connect refused the second audio connection"
    sleep 1
    jack_disconnect "$synth:out_2" recorder:in || fail "jack_disconnect refused"
    # The app also learns of them as they are made; as it quits it looks at
    # what is connected then.
    sleep 1
    quit_app
    grep -q 'keyboard:midi_out' "$settings_dir/Standalone.settings" ||
        fail "the settings file keeps no connection made by hand"

    start_app
    wait_for_ports
    wait_connected "$synth:midi_in" keyboard:midi_out || fail "the MIDI connection made by hand was not made again"
    wait_connected "$synth:out_1" recorder:in || fail "the audio connection made by hand was not made again"
    connected "$synth:out_1" system:playback_1 || fail "the first output lost its connection to the system"
    connected "$synth:out_2" recorder:in && fail "a connection undone by hand was made again"

    # The keyboard's client quits before the app: the connection is kept for
    # it, and made as soon as the keyboard is back, while the app runs.
    stop_peer keyboard
    sleep 1
    quit_app
    start_app
    wait_for_ports
    connected "$synth:midi_in" keyboard:midi_out && fail "a port that is gone is connected"
    start_peer keyboard midi
    wait_connected "$synth:midi_in" keyboard:midi_out ||
        fail "the MIDI connection was not made again when its keyboard came back"
    quit_app
    echo "jack-session: connections made by hand were made again after a restart, and as their far end came back"
    ;;
no-device)
    start_app
    without="$height"
    grep -q "No audio device" "$work/app.err" || fail "the app did not tell that no audio device plays"
    quit_app

    start_jackd
    start_app
    wait_for_ports
    with="$height"
    [ $((without - with)) -eq 30 ] ||
        fail "the window without a device is ${without} px high and ${with} px with JACK; the strip is 30 px"
    # The server quits under the app: the strip appears.
    stop_jackd
    grown=""
    for _ in $(seq 300); do
        eval "$(xdotool getwindowgeometry --shell "$(wait_for_window "$app" 5 "$synth")")"
        [ "$HEIGHT" -eq $((with + 30)) ] && { grown=yes; break; }
        sleep 0.1
    done
    [ -n "$grown" ] || fail "no strip appeared when the JACK server quit"
    quit_app
    echo "jack-session: the window says when no audio device plays (${without} px against ${with} px)"
    ;;
fallback)
    rm "$settings_dir/Standalone.settings"
    # A device ALSA lists but cannot open: a card that is not there.
    printf '%s\n' 'pcm.gone { type hw card 31 hint { show on description "A card JACK holds" } }' \
        >"$ALSA_CONFIG_PATH"
    start_jackd
    start_app
    wait_for_ports
    quit_app
    if grep -q "No audio device" "$work/app.err"; then fail "the app said no audio device plays"; fi
    echo "jack-session: with no device chosen and ALSA's unusable, the app found the JACK server"
    ;;
*) fail "unknown case $CASE" ;;
esac
if grep -i -E 'X Error|BadWindow|BadMatch|BadAccess|Segmentation' "$work/app.err"; then
    fail "display errors"
fi
