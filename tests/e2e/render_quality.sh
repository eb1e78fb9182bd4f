#!/usr/bin/env bash
# The quality setting in the real window under Xvfb:
#   render_quality.sh CHESS3D PROBE WORKDIR
# 1. quality=low draws no mirror images of the pieces; high (the default) draws one per piece.
# 2. A quality the game does not know is refused with exit code 2, naming the setting.
# 3. The fresh board at high and at low quality: the squares show a grain only at high (probe).
# 4. e2 picked at high quality: the highlight tiles stand apart from both kinds of square (probe).
set -uo pipefail
CHESS3D=$1 PROBE=$2 WORK=$3
mkdir -p "$WORK"
fail() {
    echo "render_quality: FAIL: $*" >&2
    exit 1
}
XVFB=(xvfb-run -a -s "-screen 0 1280x720x24")

figure() { awk -F': ' -v key="$1" '$1 == key { print $2 }'; }
for case in "low 0" "high 32" "default 32"; do
    set -- $case
    settings=()
    [ "$1" != default ] && settings=(--set "quality=$1")
    out=$("${XVFB[@]}" "$CHESS3D" --scene 2 --bench-frames 3 "${settings[@]}" 2>&1) \
        || fail "quality $1: chess3d failed: $out"
    draws=$(echo "$out" | figure reflection_draws)
    [ "$draws" = "$2" ] || fail "quality $1 drew $draws mirror images, not $2"
    echo "ok: quality $1 draws $draws mirror images"
done

out=$("${XVFB[@]}" "$CHESS3D" --scene 2 --bench-frames 1 --set quality=medium 2>&1)
code=$?
[ "$code" = 2 ] || fail "quality=medium exited with $code, not 2"
echo "$out" | grep -q "quality takes low or high, got 'medium'" || fail "quality=medium said: $out"
echo "ok: quality=medium is refused"

for q in high low; do
    "${XVFB[@]}" "$CHESS3D" --scene 2 --frames 20 --on-demand --set "quality=$q" --set ads_fill=off \
        --screenshot "$WORK/board-$q.png" >"$WORK/board-$q.log" 2>&1 \
        || fail "the $q screenshot failed: $(cat "$WORK/board-$q.log")"
done
"$PROBE" grain "$WORK/board-high.png" "$WORK/board-low.png" || fail "grain (pictures in $WORK)"

# The runs above count as games: from the third on, the board first waits out the break for its
# interstitial (none fills, so it ends with the failed load).
cat >"$WORK/select.txt" <<SCRIPT
scene 2
frames 30
tap-square 3 6
frames 10
screenshot $WORK/selected.png
SCRIPT
"${XVFB[@]}" "$CHESS3D" --on-demand --set ads_fill=off --scenario "$WORK/select.txt" >"$WORK/select.log" 2>&1 \
    || fail "the selection scenario failed: $(cat "$WORK/select.log")"
"$PROBE" tiles "$WORK/selected.png" || fail "tiles (picture in $WORK)"
echo "render_quality: passed"
