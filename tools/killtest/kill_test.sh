#!/usr/bin/env bash
# Kills a writer of one of the game's files with SIGKILL at random moments, ROUNDS times, and
# after every kill reads the file back with the game's own reader: it must be whole (old content
# or new), and hold at least everything the writer had reported written, and at most one more.
# With WRITERS=2 two writers (two programs on one data folder) write the file at once and are
# killed together: the file must hold what each of them reported (the saved game, one game for
# both, must read whole).
# usage: kill_test.sh KILL_WRITER KIND ROUNDS WORK_DIR [WRITERS]
set -uo pipefail
WRITER=$1 KIND=$2 ROUNDS=$3 WORK=$4 WRITERS=${5:-1}
rm -rf "$WORK"
mkdir -p "$WORK"
FILE="$WORK/$KIND.txt"
RANDOM=$((ROUNDS * 7919 + WRITERS))
if [ "$WRITERS" -eq 1 ]; then names=(""); else names=(a b); fi
declare -A held
for name in "${names[@]}"; do held[x$name]=0; done
midSave=0
# One checker reads the file after every kill (the game's reader, afresh each time); the rounds
# start no other program than the writers, the checker's answers and the file names are read by
# the shell itself.
coproc CHECKER { "$WRITER" checks "$KIND" "$FILE"; }
checker=$CHECKER_PID
shopt -s nullglob
for ((round = 1; round <= ROUNDS; round++)); do
  pids=()
  for name in "${names[@]}"; do
    "$WRITER" write "$KIND" "$FILE" $name > "$WORK/out$name" 2>&1 &
    pids+=($!)
  done
  # 1 to 40 ms: the kills land in every part of a write, the start of the program included.
  printf -v delay '0.0%02d' $((RANDOM % 40 + 1))
  sleep "$delay"
  kill -KILL "${pids[@]}"
  wait "${pids[@]}" 2>/dev/null
  # A temporary file left behind: this kill landed inside a save.
  unfinished=("$FILE".tmp-*)
  if [ ${#unfinished[@]} -gt 0 ]; then midSave=$((midSave + 1)); fi
  for name in "${names[@]}"; do
    # The last count the writer reported written, if it reported any.
    reported=${held[x$name]}
    mapfile -t lines < "$WORK/out$name"
    for ((i = ${#lines[@]} - 1; i >= 0; i--)); do
      if [[ ${lines[i]} =~ written\ ([0-9]+) ]]; then reported=${BASH_REMATCH[1]}; break; fi
    done
    echo "$name" >&"${CHECKER[1]}"
    if ! read -r answer <&"${CHECKER[0]}" || [[ $answer != "holds "* ]]; then
      echo "kill $KIND round $round${name:+ (writer $name)}: ${answer:-the checker stopped}"
      exit 1
    fi
    now=${answer#holds }
    # One game for two writers: whichever wrote last decides what it holds.
    if [ "$WRITERS" -eq 1 ] || [ "$KIND" != game ]; then
      if [ "$now" -lt "$reported" ] || [ "$now" -gt $((reported + 1)) ]; then
        echo "kill $KIND round $round${name:+ (writer $name)}: the file holds $now after $reported were reported written"
        exit 1
      fi
    fi
    held[x$name]=$now
  done
done
eval "exec ${CHECKER[1]}>&-"
wait "$checker"
leftovers=$(find "$WORK" -name "$KIND.txt.tmp-*" | wc -l)
kept=""
for name in "${names[@]}"; do kept+="${kept:+ and }${held[x$name]}"; done
echo "kill $KIND ($WRITERS writer(s)): $ROUNDS kills ($midSave inside a save), $kept writes kept, $leftovers unfinished saves left"
if [ "$leftovers" -gt "$WRITERS" ]; then
  echo "kill $KIND: unfinished saves pile up"
  exit 1
fi
