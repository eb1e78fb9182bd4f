#!/usr/bin/env bash
# End-to-end test of the window under Xvfb.
#   window_e2e.sh CHESS3D PROBE WORKDIR
# 1. Without a display, chess3d says so in one line and exits with code 2.
# 2. Under xvfb-run, the real window gets real pointer input from xdotool; F12 makes it write a
#    capture of each state (pointer away, over the button, button held, released), and the probe
#    checks the button's looks, the lit vase and the click's effect in those pixels.
# 3. A scenario run against the window clicks the button through the scenario language and
#    writes screenshots before and after, which the probe checks the same way.
# 4. With its font missing, chess3d names the file and exits with code 2.
# When no X server can be started the test fails and says why.
set -uo pipefail

fail() {
    echo "window_e2e: FAIL: $*" >&2
    exit 1
}

if [ "${1:-}" = "--inside-x" ]; then
    shift
    CHESS3D=$1 PROBE=$2 WORK=$3
    touch "$WORK/x-server-started"

    "$CHESS3D" --sample --size 1280x720 --capture-dir "$WORK" >"$WORK/chess3d-input.log" 2>&1 &
    pid=$!
    trap 'kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null' EXIT
    wid=$(timeout 60 xdotool search --sync --onlyvisible --name '^chess3d$' 2>/dev/null | head -n 1)
    [ -n "$wid" ] || fail "the chess3d window never appeared; its output:
$(cat "$WORK/chess3d-input.log")"
    xdotool windowfocus --sync "$wid" 2>/dev/null || true

    eval "$("$PROBE" where 1280 720)" || fail "the probe could not lay out the sample scene"

    # Sends one xdotool action, then F12, and waits for the capture of the frame after it.
    capture() {
        local n=$1
        shift
        xdotool "$@" || fail "xdotool $* failed"
        xdotool key F12 || fail "xdotool key F12 failed"
        local file="$WORK/capture-$n.png"
        for _ in $(seq 600); do
            [ -f "$file" ] && return 0
            kill -0 "$pid" 2>/dev/null || fail "chess3d exited before capture $n; its output:
$(cat "$WORK/chess3d-input.log")"
            sleep 0.1
        done
        fail "capture $n ($file) never appeared; chess3d's output:
$(cat "$WORK/chess3d-input.log")"
    }
    capture 1 mousemove --window "$wid" "$AWAY_X" "$AWAY_Y"
    capture 2 mousemove --window "$wid" "$BUTTON_X" "$BUTTON_Y"
    capture 3 mousedown 1
    capture 4 mouseup 1
    "$PROBE" input "$WORK" || fail "the window's pixels are wrong (captures in $WORK)"

    cat >"$WORK/click.scenario" <<SCRIPT
frames 3
screenshot $WORK/scenario-before.png
click SampleButton
frames 2
screenshot $WORK/scenario-after.png
SCRIPT
    "$CHESS3D" --sample --scenario "$WORK/click.scenario" >"$WORK/chess3d-scenario.log" 2>&1 \
        || fail "the scenario run failed; its output:
$(cat "$WORK/chess3d-scenario.log")"
    "$PROBE" click "$WORK/scenario-before.png" "$WORK/scenario-after.png" \
        || fail "the scenario run's pixels are wrong (screenshots in $WORK)"

    # A missing font stops the program cleanly with a message, not a crash.
    font_err=$("$CHESS3D" --sample --set font=/nonexistent/NoFont.ttf --screenshot "$WORK/never.png" 2>&1 >/dev/null)
    code=$?
    [ "$code" -eq 2 ] && [[ "$font_err" == *"cannot open font file /nonexistent/NoFont.ttf"* ]] \
        || fail "with a missing font chess3d should exit with 2 and name the file; exit $code, said: $font_err"
    echo "window_e2e: passed"
    exit 0
fi

[ $# -eq 3 ] || { echo "usage: window_e2e.sh CHESS3D PROBE WORKDIR" >&2; exit 2; }
CHESS3D=$1 PROBE=$2 WORK=$3
rm -rf "$WORK"
mkdir -p "$WORK"

# 1. No display.
nodisplay_err=$(env -u DISPLAY -u WAYLAND_DISPLAY "$CHESS3D" --sample 2>&1 >/dev/null)
code=$?
[ "$code" -eq 2 ] || fail "without a display chess3d exited with $code, not 2 (stderr: $nodisplay_err)"
[ "$(printf '%s\n' "$nodisplay_err" | wc -l)" -eq 1 ] && [[ "$nodisplay_err" == *"no display"* ]] \
    || fail "without a display chess3d should say so in one line, said: $nodisplay_err"

# 2 and 3, inside a virtual X server.
command -v xvfb-run >/dev/null || fail "xvfb-run is not installed (scripts/install-deps installs xvfb)"
command -v xdotool >/dev/null || fail "xdotool is not installed (scripts/install-deps installs it)"
xvfb-run -a -s "-screen 0 1280x720x24" bash "$0" --inside-x "$CHESS3D" "$PROBE" "$WORK" 2>"$WORK/xvfb-run.err"
code=$?
cat "$WORK/xvfb-run.err" >&2
[ -f "$WORK/x-server-started" ] || fail "xvfb-run could not start an X server (exit code $code); see the messages above"
exit "$code"
