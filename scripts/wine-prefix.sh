#!/usr/bin/env bash
# The Wine side of the Windows build's tests.
#   wine-prefix.sh start PREFIX   makes a private, headless Wine prefix (no Mono,
#                                 no Gecko prompts) and a virtual display of
#                                 2560 x 1600 for every test to share: Wine's
#                                 server keeps the first display's geometry.
#   wine-prefix.sh stop PREFIX    ends that display and the prefix's server.
#   wine-prefix.sh run PREFIX PROGRAM [ARGS...]   runs a Windows program there.
set -euo pipefail
action="$1" prefix="$2"
shift 2
export WINEPREFIX="$prefix" WINEDLLOVERRIDES="mscoree,mshtml=" WINEDEBUG=-all

case "$action" in
start)
    mkdir -p "$prefix"
    if [ -f "$prefix/xvfb.pid" ] && kill -0 "$(cat "$prefix/xvfb.pid")" 2>/dev/null; then
        kill "$(cat "$prefix/xvfb.pid")"
    fi
    display=""
    for n in $(seq 300 399); do
        if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then display=$n; break; fi
    done
    [ -n "$display" ] || { echo "no free display number" >&2; exit 1; }
    setsid Xvfb ":$display" -screen 0 2560x1600x24 -nolisten tcp >"$prefix/xvfb.log" 2>&1 </dev/null &
    echo $! >"$prefix/xvfb.pid"
    for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X$display" ] && break; sleep 0.1; done
    [ -e "/tmp/.X11-unix/X$display" ] || { echo "the virtual display did not start" >&2; exit 1; }
    echo ":$display" >"$prefix/display"
    export DISPLAY=":$display"
    wineserver -k 2>/dev/null || true
    [ -f "$prefix/system.reg" ] || wine wineboot -i >/dev/null 2>&1
    wineserver -w
    test -d "$prefix/drive_c/windows/system32"
    echo "Wine prefix ready: $prefix on display :$display"
    ;;
stop)
    wineserver -k 2>/dev/null || true
    if [ -f "$prefix/xvfb.pid" ]; then
        kill "$(cat "$prefix/xvfb.pid")" 2>/dev/null || true
        rm -f "$prefix/xvfb.pid" "$prefix/display"
    fi
    ;;
run)
    DISPLAY="$(cat "$prefix/display")"
    export DISPLAY
    exec wine "$@"
    ;;
*)
    echo "usage: wine-prefix.sh start|stop|run PREFIX ..." >&2
    exit 2
    ;;
esac
