#!/usr/bin/env bash
# End-to-end test of the ads in the window under Xvfb.
#   window_ads_e2e.sh CHESS3D PROBE WORKDIR
# A scenario against the real window watches the main menu's rewarded ad (screenshots while it
# counts down and once it can be closed), closes it with a press on its close button, starts a
# game (a screenshot with the banner up) and waits 4 seconds (a screenshot with the banner
# gone); the probe checks those pixels.
set -uo pipefail

fail() {
    echo "window_ads_e2e: FAIL: $*" >&2
    exit 1
}

if [ "${1:-}" = "--inside-x" ]; then
    shift
    CHESS3D=$1 PROBE=$2 WORK=$3
    touch "$WORK/x-server-started"
    eval "$("$PROBE" ads-where 1280 720 1)" || fail "the probe could not lay out the ad"
    # Loads take 2 frames and an ad can be closed after half a second, to keep the run short.
    # The window draws as play does (--on-demand), only the frames that show something new: the
    # seconds of a banner standing still cost their game steps, not a software-rendered picture
    # each. The screenshots are drawn afresh.
    cat >"$WORK/ads.scenario" <<SCRIPT
ads latency 2
frames 1
click StartButton
frames 5
click RewardButton
frames 5
expect-ads fullscreen: AdmobRewardedVideo
screenshot $WORK/ad-counting.png
seconds 0.6
screenshot $WORK/ad-closable.png
press $CLOSE_X $CLOSE_Y
frames 3
expect-log Rewarded ad full screen content closed.
expect-ads fullscreen: none
screenshot $WORK/ad-closed.png
click PlayButton
frames 5
expect-ads banner: shown
screenshot $WORK/banner-up.png
seconds 4
expect-ads banner: none
screenshot $WORK/banner-gone.png
SCRIPT
    "$CHESS3D" --size 1280x720 --on-demand --set ads_closable_after=0.5 --scenario "$WORK/ads.scenario" >"$WORK/chess3d.log" 2>&1 \
        || fail "the scenario run failed; its output:
$(cat "$WORK/chess3d.log")"
    "$PROBE" ads-check "$WORK" 1 || fail "the ads' pixels are wrong (screenshots in $WORK)"
    echo "window_ads_e2e: passed"
    exit 0
fi

[ $# -eq 3 ] || { echo "usage: window_ads_e2e.sh CHESS3D PROBE WORKDIR" >&2; exit 2; }
CHESS3D=$1 PROBE=$2 WORK=$3
rm -rf "$WORK"
mkdir -p "$WORK"
command -v xvfb-run >/dev/null || fail "xvfb-run is not installed (scripts/install-deps installs xvfb)"
xvfb-run -a -s "-screen 0 1280x720x24" bash "$0" --inside-x "$CHESS3D" "$PROBE" "$WORK" 2>"$WORK/xvfb-run.err"
code=$?
cat "$WORK/xvfb-run.err" >&2
[ -f "$WORK/x-server-started" ] || fail "xvfb-run could not start an X server (exit code $code); see the messages above"
exit "$code"
