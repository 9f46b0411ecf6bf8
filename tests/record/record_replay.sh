#!/usr/bin/env bash
# Records a scripted game and replays the recording headless.
# Usage: record_replay.sh window|headless TARVOSH DRIVER_SCRIPT
#   1. the player's store starts with mission 13 open (the driver starts it from the menu);
#   2. tarvosh plays DRIVER_SCRIPT (in the window with real frames, or headless) with
#      --record, which must write a recording with the inputs and a checkpoint;
#   3. the recording replays headless on another store to the same checkpoint;
#   4. the recording with its seed changed must fail with a FAIL line at the first difference,
#      after the checkpoint (so the inputs themselves still replayed).
set -u
mode=$1 bin=$2 driver=$3
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() {
  echo "record_replay: $*"
  exit 1
}

printf 'set pref Max_mission_number int 13\n' >"$dir/setup.play"
"$bin" --headless --script "$dir/setup.play" --prefs "$dir/player.sqlite3" >/dev/null 2>&1 ||
  fail "could not set up the player's store"

rec="$dir/game.play"
if [[ $mode == window ]]; then
  # The screenshot ends the window's run once the driver is done.
  "$bin" --prefs "$dir/player.sqlite3" --seed 7 --script "$driver" --record "$rec" \
    --screenshot "$dir/end.png" --after 0 >"$dir/record.txt" 2>&1
else
  "$bin" --headless --prefs "$dir/player.sqlite3" --seed 7 --script "$driver" --record "$rec" \
    >"$dir/record.txt" 2>&1
fi
rc=$?
cat "$dir/record.txt"
[[ $rc -eq 0 ]] || fail "recording run exited $rc"
[[ -s $rec ]] || fail "no recording written"
for word in '^seed 7$' '^start MainMenu$' '^press Lvl_13$' '^press hand_attack$' '^stick ' \
  '^key escape$' '^slide ' '^release$' '^frames [0-9]+ at ' '^checkpoint$' \
  '^expect scene GameIIScene3$' '^expect position "Player" '; do
  grep -qE "$word" "$rec" || fail "the recording has no line matching /$word/"
done

echo "--- replay"
"$bin" --headless --script "$rec" --prefs "$dir/replay.sqlite3" >"$dir/replay.txt" 2>&1
rc=$?
grep -vE '^\[' "$dir/replay.txt"
[[ $rc -eq 0 ]] || fail "the replay exited $rc"
grep -q '^checkpoint after ' "$dir/replay.txt" || fail "the replay never reached the checkpoint"
grep -q '^script passed$' "$dir/replay.txt" || fail "the replay did not pass"
# The replay plays on a store of its own: the recorded keys never reach the one named with
# --prefs (only the program's own first menu, before the replay starts, writes there).
if command -v sqlite3 >/dev/null && [[ -e $dir/replay.sqlite3 ]]; then
  [[ -z $(sqlite3 "$dir/replay.sqlite3" "SELECT key FROM prefs WHERE key = 'Max_mission_number'") ]] ||
    fail "the replay wrote the recorded keys into the --prefs store"
fi

echo "--- replay with another seed"
sed 's/^seed 7$/seed 8/' "$rec" >"$dir/other_seed.play"
"$bin" --headless --script "$dir/other_seed.play" --prefs "$dir/other.sqlite3" >"$dir/other.txt" 2>&1
rc=$?
grep -vE '^\[' "$dir/other.txt"
[[ $rc -eq 1 ]] || fail "the replay with another seed exited $rc, not 1"
line=$(grep -oE '^FAIL line [0-9]+: ' "$dir/other.txt" | grep -oE '[0-9]+')
[[ -n $line ]] || fail "the replay with another seed printed no FAIL line"
checkpoint=$(grep -n '^checkpoint$' "$rec" | cut -d: -f1)
((line > checkpoint)) || fail "the first difference (line $line) is not in the checkpoint (line $checkpoint)"
echo "record_replay: passed"
