#!/usr/bin/env bash
# Kills a writer of one of the game's files with SIGKILL at random moments, ROUNDS times, and
# after every kill reads the file back with the game's own reader: it must be whole (old content
# or new), and hold at least everything the writer had reported written, and at most one more.
# usage: kill_test.sh KILL_WRITER KIND ROUNDS WORK_DIR
set -uo pipefail
WRITER=$1 KIND=$2 ROUNDS=$3 WORK=$4
rm -rf "$WORK"
mkdir -p "$WORK"
FILE="$WORK/$KIND.txt"
RANDOM=$((ROUNDS * 7919))
held=0
midSave=0
for ((round = 1; round <= ROUNDS; round++)); do
  "$WRITER" write "$KIND" "$FILE" > "$WORK/out" 2>&1 &
  pid=$!
  # 1 to 40 ms: the kills land in every part of a write, the start of the program included.
  sleep "0.0$(printf '%02d' $((RANDOM % 40 + 1)))"
  kill -KILL "$pid"
  wait "$pid" 2>/dev/null
  # A temporary file left behind: this kill landed inside a save.
  if [ -n "$(find "$WORK" -name "$KIND.txt.tmp-*" -print -quit)" ]; then midSave=$((midSave + 1)); fi
  reported=$(grep -o 'written [0-9]*' "$WORK/out" | tail -1 | grep -o '[0-9]*$')
  reported=${reported:-$held}
  if ! answer=$("$WRITER" check "$KIND" "$FILE"); then
    echo "kill $KIND round $round: $answer"
    exit 1
  fi
  now=${answer#holds }
  if [ "$now" -lt "$reported" ] || [ "$now" -gt $((reported + 1)) ]; then
    echo "kill $KIND round $round: the file holds $now after $reported were reported written"
    exit 1
  fi
  held=$now
done
leftovers=$(find "$WORK" -name "$KIND.txt.tmp-*" | wc -l)
echo "kill $KIND: $ROUNDS kills ($midSave inside a save), $held writes kept, $leftovers unfinished saves left"
if [ "$leftovers" -gt 1 ]; then
  echo "kill $KIND: unfinished saves pile up"
  exit 1
fi
