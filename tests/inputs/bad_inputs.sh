#!/usr/bin/env bash
# Every input of docs/inputs.md given a bad value: each row runs a program and names the exit code
# and a part of the message it must give. Nothing may crash, hang or pass silently.
# usage: bad_inputs.sh CHESS3D_CLI CHESS3D WORK_DIR   (CHESS3D may be "-" when there is no window)
set -uo pipefail
CLI=$1
WINDOW=$2
WORK=$3
rm -rf "$WORK"
mkdir -p "$WORK"
cd "$WORK" || exit 1
failures=0
rows=0

# Files the rows point at.
printf 'frames 1\n' > ok.scenario
mkdir -p folder
head -c 200000 /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf > truncated.ttf
script() { # script NAME TEXT: a scenario file holding TEXT
  printf '%b' "$2" > "$1"
}
script frames.scenario 'frames 9223372036854775807\n'
script seconds.scenario 'seconds 1e20\n'
script press.scenario 'press 1e300 300\n'
script scene.scenario 'scene 4294967298\n'
script bytes.scenario '\xef\xbb\xbfframes 1\n'
script board.scenario 'scene 2\nframes 130\n'

# row NAME EXPECTED_CODE MESSAGE_PART [env K=V ...] PROGRAM ARGS...: the message is looked for in
# what the program prints (a scenario prints the game's log lines on stdout, errors on stderr),
# which may hold no raw control character: what quotes outside input shows such bytes as \xNN.
row() {
  local name=$1 code=$2 part=$3
  shift 3
  rows=$((rows + 1))
  local err got
  err=$(timeout 60 "$@" 2>&1)
  got=$?
  if printf '%s' "$err" | tr -d '\n\t' | LC_ALL=C grep -q '[[:cntrl:]]'; then
    echo "FAIL $name: a raw control character in the message ($*)"; echo "$err" | cat -v | head -5
    failures=$((failures + 1))
  elif [ "$got" -ne "$code" ]; then
    echo "FAIL $name: exit $got, expected $code ($*)"; echo "$err" | head -5
    failures=$((failures + 1))
  elif [[ "$err" != *"$part"* ]]; then
    echo "FAIL $name: message lacks \"$part\""; echo "$err" | head -5
    failures=$((failures + 1))
  fi
}

# absent NAME TEXT PROGRAM ARGS...: what the program prints must not hold TEXT.
absent() {
  local name=$1 text=$2
  shift 2
  rows=$((rows + 1))
  local err
  err=$(timeout 60 "$@" 2>&1)
  if [[ "$err" == *"$text"* ]]; then
    echo "FAIL $name: the message holds \"$text\""; echo "$err" | head -5
    failures=$((failures + 1))
  fi
}

FEN='4k3/8/8/8/8/8/8/4K3 w - - 0 1'
# Command line of chess3d-cli.
row cli-no-command 2 "usage: chess3d-cli" "$CLI"
row cli-unknown-command 2 "unknown command 'jump'" "$CLI" jump
row cli-set-no-pair 2 "--set expects key=value" "$CLI" --set nokey moves --fen "$FEN"
row cli-bad-seed 2 "seed" "$CLI" --set seed=abc moves --fen "$FEN"
row cli-bad-log 2 'bad part "chatty"' "$CLI" --set log=chatty moves --fen "$FEN"
absent cli-bad-log-goes-on "levels unchanged" "$CLI" --set log=chatty moves --fen "$FEN"
absent cli-bad-seed-goes-on "seeding stays" "$CLI" --set seed=abc moves --fen "$FEN"
row cli-bad-log-env 2 'bad part "chatty"' env CHESS3D_LOG=chatty "$CLI" moves --fen "$FEN"
row cli-bad-fen 2 "bad FEN: rank 5 has 9 squares" "$CLI" moves --fen "4k3/8/8/44p/8/8/8/4K3 w - - 0 1"
row cli-fen-bytes 2 "\\x01" "$CLI" moves --fen $'4k3/8/8/8/8/8/8/4K3 \x01 - - 0 1'
row cli-perft-deep 2 "from 1 to 7" "$CLI" perft --fen "$FEN" --depth 64
printf '1. e4 {unclosed\n' > unclosed.pgn
row cli-pgn-malformed 2 "unclosed.pgn:1: a comment opened with '{' is never closed" "$CLI" pgn --file unclosed.pgn
row cli-pgn-endless 2 "not a regular file" "$CLI" pgn --file /dev/zero
row cli-ai-largest-counters 0 "" "$CLI" ai --fen "8/8/1P2K3/8/2n5/1q6/8/5k2 b - - 2147483647 1"
row cli-ai-seed 2 "--seed takes an unsigned whole number, got 'abc'" "$CLI" ai --fen "4k3/8/8/8/8/8/8/4K3 b - - 0 1" --seed abc
row cli-san-illegal 2 "move 2 'e8e9'" "$CLI" san --fen "$FEN" e1e2 e8e9
row cli-ads-fill 2 "the setting ads_fill takes on or off, got 'maybe'" "$CLI" --set ads_fill=maybe run ok.scenario
row cli-ads-latency 2 "ads_latency takes a whole number of frames" "$CLI" --set ads_latency=0 run ok.scenario
row cli-switch 0 'settings: motion takes on or off, got "maybe"' "$CLI" --set motion=maybe run board.scenario
row cli-data-dir 0 "key-value store: cannot create" "$CLI" --set data_dir=/dev/null run board.scenario
row cli-analytics-endpoint 0 "is no endpoint" "$CLI" --set analytics_endpoint=ftp://collector run ok.scenario
for endpoint in ftp://user:hunter2@host/e http:/user:hunter2@host/e htp://user:hunter2@host user:hunter2@host; do
  absent "cli-endpoint-secret-$endpoint" "hunter2" "$CLI" --set analytics_endpoint="$endpoint" run ok.scenario
done
row cli-endpoint-line-break 0 'host/e\x0D\x0Aerror: forged' "$CLI" --set analytics_endpoint=$'http://host/e\r\nerror: forged' run ok.scenario
row cli-analytics-bytes 0 "analytics_file_max_bytes takes a whole number from 4096 to 67108864" "$CLI" --set analytics_file_max_bytes=-3 run ok.scenario
row cli-script-missing 2 "cannot read 'absent.scenario'" "$CLI" run absent.scenario
row cli-script-folder 2 "cannot read 'folder': a folder" "$CLI" run folder
row cli-script-endless 2 "a script holds at most 16 MiB" "$CLI" run /dev/zero
row cli-size-junk 2 "--size takes WIDTHxHEIGHT" "$CLI" run ok.scenario --size 5x5junk
row cli-size-huge 2 "from 1 to 16384, got '99999999999x1'" "$CLI" run ok.scenario --size 99999999999x1
row cli-script-frames 2 "line 1: frames takes a count from 0 to 216000" "$CLI" run frames.scenario
row cli-script-seconds 2 "line 1: seconds takes a time from 0 to 3600" "$CLI" run seconds.scenario
row cli-script-press 2 "line 1: press takes coordinates between" "$CLI" run press.scenario
row cli-script-scene 2 "line 1: scene takes a build index" "$CLI" run scene.scenario
row cli-script-bom 0 "" "$CLI" run bytes.scenario
# The game's own script commands check their arguments before anything runs: line 1 would pass.
script zoom.scenario 'frames 1\nview-zoom 1e308\n'
script latency.scenario 'frames 1\nads latency 0\n'
script flush.scenario 'frames 1\nanalytics flush soon\n'
script fail-open.scenario 'frames 1\nad fail-open 0\n'
row cli-script-view-zoom 2 "line 2: view-zoom takes a factor from 0.01 to 100, got '1e308'" "$CLI" run zoom.scenario
row cli-script-ads-latency 2 "line 2: ads latency takes a whole number of frames" "$CLI" run latency.scenario
row cli-script-analytics-flush 2 "line 2: analytics flush takes the seconds to wait" "$CLI" run flush.scenario
row cli-script-ad-fail-open 2 "line 2: ad fail-open takes a count of 1 or more" "$CLI" run fail-open.scenario
printf '\xef\xbb\xbf[Event "bom"]\n\n1. e4 *\n' > bom.pgn
row cli-pgn-bom 0 "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1" "$CLI" pgn --file bom.pgn
ln -s loop.pgn loop.pgn
row cli-pgn-unreadable 2 "loop.pgn: too many levels of symbolic links" "$CLI" pgn --file loop.pgn
# Raw control bytes (and a line break that would forge a log line) in every value that a message
# quotes: each shows as \xNN.
ESC=$'\x1b[2J'
row cli-perft-depth-bytes 2 "got '9\\x1B[2J'" "$CLI" perft --fen "$FEN" --depth "9$ESC"
row cli-ai-seed-bytes 2 "got '1\\x01'" "$CLI" ai --fen "4k3/8/8/8/8/8/8/4K3 b - - 0 1" --seed $'1\x01'
row cli-san-bytes 2 "move 1 'e1e2\\x1B[2J'" "$CLI" san --fen "$FEN" "e1e2$ESC"
row cli-pgn-file-bytes 2 "x\\x01.pgn: no such file" "$CLI" pgn --file $'x\x01.pgn'
row cli-pgn-argument-bytes 2 "unexpected argument 'x\\x01'" "$CLI" pgn --file unclosed.pgn $'x\x01'
row cli-log-bytes 2 'bad part "chatty\x0D\x0Aerror: forged"' "$CLI" --set log=$'chatty\r\nerror: forged' moves --fen "$FEN"
row cli-log-env-bytes 2 'bad part "chatty\x07"' env CHESS3D_LOG=$'chatty\a' "$CLI" moves --fen "$FEN"
row cli-seed-bytes 2 'seed="1\x01"' "$CLI" --set seed=$'1\x01' moves --fen "$FEN"
row cli-ads-fill-bytes 2 "got 'on\\x1B[2J'" "$CLI" --set "ads_fill=on$ESC" run ok.scenario
row cli-ads-currency-bytes 2 "got 'US\\x01'" "$CLI" --set ads_currency=$'US\x01' run ok.scenario
row cli-analytics-bound-bytes 0 "got '1\\x01'" "$CLI" --set analytics_file_max_bytes=$'1\x01' run ok.scenario
row cli-analytics-argument-bytes 2 "got 'x\\x01'" "$CLI" analytics $'x\x01'
# A FIFO where a file is read: refused at once, never waited on.
mkfifo fifo.pgn
row cli-pgn-fifo 2 "fifo.pgn: not a regular file" "$CLI" pgn --file fifo.pgn
mkdir -p fifo-data/analytics
mkfifo fifo-data/prefs.txt fifo-data/analytics/events.ndjson
row cli-store-fifo 0 "prefs.txt: cannot read it (not a regular file)" "$CLI" --set data_dir="$WORK/fifo-data" run board.scenario
mkdir -p cfg/chess3d
mkfifo cfg/chess3d/settings.ini
row cli-settings-fifo 0 "settings.ini: not a regular file" env XDG_CONFIG_HOME="$WORK/cfg" "$CLI" moves --fen "$FEN"
rm -rf cfg
# settings.ini: told on stderr, the command goes on.
mkdir -p cfg/chess3d
printf 'not a pair\n' > cfg/chess3d/settings.ini
row cli-settings-ini 0 'expected "key = value" on line 1' env XDG_CONFIG_HOME="$WORK/cfg" "$CLI" moves --fen "$FEN"
rm -rf cfg

if [ "$WINDOW" != "-" ]; then
  row window-unknown-argument 2 "unknown argument '--jump'" "$WINDOW" --jump
  row window-size-huge 2 "from 1 to 16384, got '99999999999x1'" "$WINDOW" --size 99999999999x1
  row window-script-endless 2 "a script holds at most 16 MiB" "$WINDOW" --scenario /dev/zero
  row window-frames 2 "--frames takes a whole number of 1 or more" "$WINDOW" --frames 0
  row window-scene 2 "--scene 99" "$WINDOW" --scene 99 --frames 1 --screenshot w.png
  row window-msaa-bytes 2 "got '1\\x01'" "$WINDOW" --set msaa=$'1\x01' --frames 1 --screenshot w.png
  row window-msaa 2 "the setting msaa takes a whole number from 0 to 16" "$WINDOW" --set msaa=99 --frames 1 --screenshot w.png
  row window-bad-log 2 'bad part "chatty"' "$WINDOW" --set log=chatty --frames 1 --screenshot w.png
  row window-font-truncated 2 "UI font" "$WINDOW" --set font=truncated.ttf --frames 1 --screenshot w.png
  row window-font-folder 2 "is not a regular file" "$WINDOW" --set font=folder --frames 1 --screenshot w.png
  row window-bold-font-missing 2 "UI font" "$WINDOW" --set bold_font=absent.ttf --frames 1 --screenshot w.png
  row window-screenshot-folder 2 "is a folder" "$WINDOW" --frames 1 --screenshot folder
  row window-screenshot-empty 2 "--screenshot needs a value, got an empty one" "$WINDOW" --frames 1 --screenshot ""
  if [ -e folder.partial ]; then echo "FAIL window-screenshot-folder: left folder.partial"; failures=$((failures + 1)); fi
fi

echo "bad inputs: $rows rows, $failures failed"
[ "$failures" -eq 0 ]
