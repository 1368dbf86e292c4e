# Sourced by the Standalone sessions. take_private_display FIRST LAST GEOMETRY
# starts a virtual display on the first number from FIRST to LAST that nobody
# holds and exports DISPLAY; its server's pid is left in `xvfb` for the
# caller's cleanup, and the number file in `$work/display`. The server's own
# lock decides: when another session holds a number, its server exits and the
# next number is tried; it writes the number to fd 3 once it is ready.
take_private_display() {
    local n
    for n in $(seq "$1" "$2"); do
        [ -e "/tmp/.X$n-lock" ] && continue
        : >"$work/display"
        Xvfb ":$n" -displayfd 3 -screen 0 "$3" -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
        xvfb=$!
        for _ in $(seq 100); do
            [ -s "$work/display" ] && break
            kill -0 "$xvfb" 2>/dev/null || break
            sleep 0.1
        done
        if [ -s "$work/display" ]; then
            export DISPLAY=":$n"
            return 0
        fi
        kill "$xvfb" 2>/dev/null || true
        xvfb=""
    done
    return 1
}
