#!/usr/bin/env bash
# End-to-end test of the game-over card under Xvfb: the real chess3d plays a mate through a
# scenario, writes screenshots with the card folded and unfolded, and the probe checks that every
# square looks the same in both (the card and its tab leave the whole board in view).
#   card_e2e.sh CHESS3D PROBE WORKDIR
set -uo pipefail
[ $# -eq 3 ] || { echo "usage: card_e2e.sh CHESS3D PROBE WORKDIR" >&2; exit 2; }
CHESS3D=$1 PROBE=$2 WORK=$3
rm -rf "$WORK"
mkdir -p "$WORK"
command -v xvfb-run >/dev/null || { echo "card_e2e: FAIL: xvfb-run is not installed" >&2; exit 1; }

FEN="6k1/5ppp/8/8/8/8/8/R3K3 w - - 0 1"
status=0
for size in 1280x720 390x844; do
    cat >"$WORK/mate-$size.scenario" <<SCRIPT
scene 2
frames 2
fen $FEN
tap-square 7 7
tap-square 7 0
frames 3
screenshot $WORK/unfolded-$size.png
click FoldButton
frames 2
screenshot $WORK/folded-$size.png
SCRIPT
    xvfb-run -a -s "-screen 0 1280x900x24" "$CHESS3D" --size "$size" --on-demand --set ads_fill=off \
        --scenario "$WORK/mate-$size.scenario" >"$WORK/chess3d-$size.log" 2>&1 || {
        echo "card_e2e: FAIL: the scenario run at $size failed; its output:" >&2
        cat "$WORK/chess3d-$size.log" >&2
        exit 1
    }
    echo "card_e2e: $size"
    "$PROBE" "$FEN" 7 7 7 0 "$WORK/folded-$size.png" "$WORK/unfolded-$size.png" || status=1
done
[ "$status" -eq 0 ] && echo "card_e2e: passed" || echo "card_e2e: FAIL (screenshots in $WORK)" >&2
exit "$status"
