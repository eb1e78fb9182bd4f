#!/usr/bin/env bash
# End-to-end test of the window under Xvfb.
#   window_e2e.sh CHESS3D PROBE WORKDIR
# 1. Without a display, chess3d says so in one line and exits with code 2.
# 2. Under xvfb-run, the real game gets real pointer input from xdotool: Start on the welcome
#    screen, Play on the main menu, then e2 and e4 on the board. Each step waits for what it
#    needs to see, by capturing frames (F12) until the probe finds it: the button to press, the
#    banner come and gone, e2 picked, black's answer at rest. The probe then checks the fresh
#    board, e2 picked and the answer: e2's moves lit, the pawn moved, black's half changed.
# 3. A scenario run against the window plays the same game through the scenario language (in
#    game time, frame by frame) and writes screenshots, which the probe checks the same way.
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
    eval "$("$PROBE" where 1280 720)" || fail "the probe could not lay out the game"

    "$CHESS3D" --size 1280x720 --capture-dir "$WORK" >"$WORK/chess3d-input.log" 2>&1 &
    pid=$!
    trap 'kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null' EXIT
    wid=$(timeout 60 xdotool search --sync --onlyvisible --name '^chess3d$' 2>/dev/null | head -n 1)
    [ -n "$wid" ] || fail "the chess3d window never appeared; its output:
$(cat "$WORK/chess3d-input.log")"
    xdotool windowfocus --sync "$wid" 2>/dev/null || true

    alive() {
        kill -0 "$pid" 2>/dev/null || fail "chess3d exited early; its output:
$(cat "$WORK/chess3d-input.log")"
    }
    # A press and release at a point of the window.
    click() {
        alive
        xdotool mousemove --window "$wid" "$1" "$2" click 1 || fail "xdotool click at $1,$2 failed"
    }
    # F12, then waits for the capture of the frame after it; SHOT names it.
    shots=0 SHOT=
    capture() {
        shots=$((shots + 1))
        SHOT="$WORK/capture-$shots.png"
        xdotool key F12 || fail "xdotool key F12 failed"
        for _ in $(seq 1200); do
            [ -f "$SHOT" ] && return 0
            alive
            sleep 0.05
        done
        fail "capture $shots ($SHOT) never appeared; chess3d's output:
$(cat "$WORK/chess3d-input.log")"
    }
    # wait_for WHAT PROBE_ARGS...: captures frames until the probe, given PROBE_ARGS and the
    # capture, sees WHAT in it, within a minute; SHOT names that capture. An argument "previous"
    # stands for the capture before it. The game may run slower than the wall clock, so nothing
    # here waits for a fixed time. Between a capture that did not show it and the next, the game
    # runs a quarter of a second on its own: a capture draws its frame whole, which in software
    # takes longer than the longest game step, so captures back to back would slow the game down.
    wait_for() {
        local what=$1
        shift
        local deadline=$((SECONDS + 60)) previous args
        while :; do
            previous=$SHOT
            capture
            args=()
            for arg in "$@"; do [ "$arg" = previous ] && args+=("$previous") || args+=("$arg"); done
            "$PROBE" "${args[@]}" "$SHOT" >"$WORK/probe.out" 2>&1 && return 0
            [ "$SECONDS" -lt "$deadline" ] || fail "waited a minute for $what; the probe said:
$(cat "$WORK/probe.out")
chess3d's output:
$(cat "$WORK/chess3d-input.log")"
            sleep 0.25
        done
    }
    # The pointer off the board and the buttons, so that no hover shows in a capture. A press
    # lands where the pointer is at the end of its frame: the pointer leaves a button or a square
    # only once the press has shown its effect.
    away() { xdotool mousemove --window "$wid" 5 5; }

    away
    wait_for "the welcome screen" shows StartButton 0
    click "$START_X" "$START_Y"
    wait_for "the main menu" shows PlayButton 1
    click "$PLAY_X" "$PLAY_Y"
    # The board's banner comes up as the board scene starts and leaves its corner 4 seconds of
    # game time later: the fresh board is taken without it.
    wait_for "the board's banner" ads-banner up 1
    away
    wait_for "the banner to leave" ads-banner gone 1
    board=$SHOT
    click "$E2_X" "$E2_Y"
    wait_for "e2 to be picked" picked "$board"
    away
    wait_for "e2 picked, the pointer away" picked "$board"
    selected=$SHOT
    click "$E4_X" "$E4_Y"
    # The computer answers within a few frames; the pieces' slides take a fraction of a second.
    wait_for "black's answer" answered "$board" previous
    away
    wait_for "black's answer, the pointer away" answered "$board" previous
    "$PROBE" game "$board" "$selected" "$SHOT" \
        || fail "the window's pixels are wrong (captures in $WORK)"
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    trap - EXIT

    # The game above is kept, so Play asks before a new game. The window draws the script's
    # frames as play does (--on-demand: only frames that show something new; the screenshots
    # afresh); without a banner (its coming and going is window_ads_e2e's) the board is clear
    # as soon as it stands.
    cat >"$WORK/game.scenario" <<SCRIPT
ads fill off
frames 3
click StartButton
frames 3
click PlayButton
frames 3
click PlayConfirmButton
frames 3
screenshot $WORK/scenario-board.png
tap-square 3 6
frames 3
screenshot $WORK/scenario-selected.png
tap-square 3 4
seconds 2
screenshot $WORK/scenario-answered.png
SCRIPT
    "$CHESS3D" --on-demand --scenario "$WORK/game.scenario" >"$WORK/chess3d-scenario.log" 2>&1 \
        || fail "the scenario run failed; its output:
$(cat "$WORK/chess3d-scenario.log")"
    "$PROBE" game "$WORK/scenario-board.png" "$WORK/scenario-selected.png" "$WORK/scenario-answered.png" \
        || fail "the scenario run's pixels are wrong (screenshots in $WORK)"

    # A missing font stops the program cleanly with a message, not a crash.
    font_err=$("$CHESS3D" --set font=/nonexistent/NoFont.ttf --screenshot "$WORK/never.png" 2>&1 >/dev/null)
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
nodisplay_err=$(env -u DISPLAY -u WAYLAND_DISPLAY "$CHESS3D" 2>&1 >/dev/null)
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
