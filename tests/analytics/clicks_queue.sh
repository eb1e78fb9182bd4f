#!/usr/bin/env bash
# A played session reaches the queue file: the clicks scenario walks welcome -> main menu ->
# board -> a short lost game -> game-over card -> welcome, and `chess3d-cli analytics` then
# shows each click with its count and the session in every step of the funnel.
#   clicks_queue.sh CHESS3D_CLI SCENARIO WORKDIR
set -uo pipefail
CLI=$1 SCENARIO=$2 WORK=$3
rm -rf "$WORK" && mkdir -p "$WORK"
fail() {
    echo "clicks_queue: FAIL: $*" >&2
    exit 1
}

"$CLI" run "$SCENARIO" --set data_dir="$WORK/data" >"$WORK/run.log" 2>&1 \
    || fail "the scenario failed: $(cat "$WORK/run.log")"
"$CLI" analytics --set data_dir="$WORK/data" >"$WORK/report.txt" 2>"$WORK/report.err" \
    || fail "chess3d-cli analytics failed: $(cat "$WORK/report.err")"
[ -s "$WORK/report.err" ] && fail "the report complained: $(cat "$WORK/report.err")"

expect() {
    grep -Eq "$1" "$WORK/report.txt" || fail "the report lacks /$1/:
$(cat "$WORK/report.txt")"
}
expect "^queue .*/analytics/events\.ndjson: 7 events, 0 sent, 7 pending$"
expect "^progression +start Welcome +1$"
expect "^design +Welcome - StartButton -  Clicked +2$"
expect "^design +MainMenu - PlayButton -  Clicked +1$"
expect "^design +Board - OptionsButton -  Clicked +1$"
expect "^design +Board - ResumeButton -  Clicked +1$"
expect "^design +Board - MainMenuButton -  Clicked +1$"
for screen in Welcome MainMenu Board "game over"; do
    expect "^$screen +1$"
done
echo "clicks_queue: passed"
