#!/usr/bin/env bash
# Both programs refuse a malformed or out-of-bounds --size and a script that is a folder or an
# endless stream: a message on stderr naming the problem, exit code 2, before any window opens.
#   refused_inputs.sh CHESS3D_CLI [CHESS3D]
set -u
CLI=$1
WINDOW=${2:-}
WORK=${TMPDIR:-/tmp}/refused-inputs.$$
mkdir -p "$WORK"
trap 'rm -rf "$WORK"' EXIT
printf 'frames 1\n' >"$WORK/ok.scenario"
failures=0

# expect EXPECTED_TEXT PROGRAM ARGS...
expect() {
    local text=$1
    shift
    local err code
    err=$(timeout 20 "$@" 2>&1 >/dev/null)
    code=$?
    if [ "$code" != 2 ] || [[ "$err" != *"$text"* ]]; then
        echo "FAIL: $* -> exit $code, stderr: $err (wanted exit 2 and '$text')"
        failures=$((failures + 1))
    fi
}

expect "--size takes WIDTHxHEIGHT" "$CLI" run "$WORK/ok.scenario" --size 1280x720junk
expect "--size takes WIDTHxHEIGHT" "$CLI" run "$WORK/ok.scenario" --size 99999999999x1
expect "a folder" "$CLI" run "$WORK"
expect "at most 16 MiB" "$CLI" run /dev/zero
expect "at most 16 MiB" "$CLI" run - </dev/zero
if [ -n "$WINDOW" ]; then
    expect "--size takes WIDTHxHEIGHT" "$WINDOW" --size 1280x720junk
    expect "--size takes WIDTHxHEIGHT" "$WINDOW" --size 99999999999x1
    expect "a folder" "$WINDOW" --scenario "$WORK"
    expect "at most 16 MiB" "$WINDOW" --scenario /dev/zero
fi
# The same script and size are accepted.
"$CLI" run "$WORK/ok.scenario" --size 390x844 >/dev/null || { echo "FAIL: a good run failed"; failures=$((failures + 1)); }
exit $((failures > 0))
