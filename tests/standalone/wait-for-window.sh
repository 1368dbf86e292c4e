# Sourced by the Standalone sessions. wait_for_window PID SECONDS NAME prints the
# first visible window whose name matches NAME, and fails once the process PID
# has ended or SECONDS have passed.
# Debian's xdotool ends a search with an X error when any window on the display
# goes away while it looks at it, and Wine makes and destroys several windows as
# a program starts; so each failed search is simply tried again, rather than
# waiting on one `search --sync`.
wait_for_window() {
    local pid="$1" tries=$(($2 * 4)) name="$3" found
    for _ in $(seq "$tries"); do
        found="$(xdotool search --onlyvisible --name "$name" 2>/dev/null | head -n 1)" || true
        if [ -n "$found" ]; then
            echo "$found"
            return 0
        fi
        kill -0 "$pid" 2>/dev/null || return 1
        sleep 0.25
    done
    return 1
}
