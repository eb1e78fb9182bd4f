#!/usr/bin/env bash
# The chess commands of chess3d-cli answer questions and count as no play: after each of them the
# data folder holds no analytics queue and no store, saved game or finished game.
#   chess_commands_leave_no_trace.sh CHESS3D_CLI
set -u
CLI=$1
WORK=${TMPDIR:-/tmp}/no-trace.$$
mkdir -p "$WORK"
trap 'rm -rf "$WORK"' EXIT
printf '[Event "x"]\n\n1. e4 e5 2. Nf3 *\n' >"$WORK/game.pgn"
START='rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1'
AFTER_E4='rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1'
failures=0
# run NAME ARGS...: the command must work and leave the data folder empty.
run() {
    local name=$1
    shift
    local data="$WORK/data-$name"
    mkdir -p "$data"
    if ! timeout 60 "$CLI" "$@" --set data_dir="$data" >"$WORK/out" 2>&1; then
        echo "FAIL: $name did not run: $(head -c 300 "$WORK/out")"
        failures=$((failures + 1))
        return
    fi
    local left
    left=$(cd "$data" && find . -mindepth 1 | sort | tr '\n' ' ')
    if [ -n "$left" ]; then
        echo "FAIL: $name left $left in the data folder"
        failures=$((failures + 1))
    fi
}
run moves moves --fen "$START"
run perft perft --fen "$START" --depth 2
run san san --fen "$START" e2e4
run pgn pgn --file "$WORK/game.pgn"
run ai ai --fen "$AFTER_E4" --seed 3
run ai-no-shuffle ai --fen "$AFTER_E4" --no-shuffle --stats
exit $((failures > 0))
