#!/usr/bin/env bash
# Records a game and replays the recording headless.
# Usage: record_replay.sh window|headless TARVOSH GAME
#   GAME is a driver play script (its `#> REGEX` lines are lines the recording must have), or
#   autoplay:A-B for the bot on missions A-B (in the window the bot is stopped 15 s in).
#   1. a driver's store starts with mission 13 open (it starts missions from the menu); the
#      bot starts on a new store;
#   2. tarvosh plays the game (in the window with real frames, or headless) with --record,
#      which must write a recording with the inputs and a checkpoint;
#   3. the recording replays headless on another store to the same checkpoint, and on the same
#      binary the hero lands on the very spot (the position within 0.0001, not the written 0.01);
#   4. for a driver, the recording with its seed changed must fail with a FAIL line at the first
#      difference, after the checkpoint (so the inputs themselves still replayed). The bot's
#      taps follow what the seed laid out, so its game with another seed may part anywhere.
set -u
mode=$1 bin=$2 game=$3
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() {
  echo "record_replay: $*"
  exit 1
}

rec="$dir/game.play"
if [[ $game != autoplay:* ]]; then
  printf 'set pref Max_mission_number int 13\n' >"$dir/setup.play"
  "$bin" --headless --script "$dir/setup.play" --prefs "$dir/player.sqlite3" >/dev/null 2>&1 ||
    fail "could not set up the player's store"
fi
if [[ $game == autoplay:* ]]; then
  range=${game#autoplay:}
  play=(--autoplay --missions "$range")
  wanted=('^ad ready$' '^press Main_A_startgame$' "^press Lvl_${range%-*}$" '^stick '
    '^frames [0-9]+ at ' '^checkpoint$')
else
  play=(--script "$game")
  mapfile -t wanted < <(sed -n 's/^#> //p' "$game")
fi
if [[ $mode == window ]]; then
  # The screenshot ends the window's run: once the driver is done, or 15 s into the bot's game.
  after=0
  [[ $game == autoplay:* ]] && after=15
  "$bin" --prefs "$dir/player.sqlite3" --seed 7 "${play[@]}" --record "$rec" \
    --screenshot "$dir/end.png" --after "$after" >"$dir/record.txt" 2>&1
else
  "$bin" --headless --prefs "$dir/player.sqlite3" --seed 7 "${play[@]}" --record "$rec" \
    >"$dir/record.txt" 2>&1
fi
rc=$?
grep -vE '^\[' "$dir/record.txt"
# The bot's exit code 1 says a mission stalled; the recording is still whole.
[[ $rc -eq 0 || ($rc -eq 1 && $game == autoplay:*) ]] || fail "recording run exited $rc"
[[ -s $rec ]] || fail "no recording written"
for word in "${wanted[@]}"; do
  grep -qE "$word" "$rec" || fail "the recording has no line matching /$word/"
done

replay() {  # replay FILE NAME: exit code of the replay, its output in $dir/NAME.txt
  "$bin" --headless --script "$1" --prefs "$dir/$2.sqlite3" >"$dir/$2.txt" 2>&1
  local rc=$?
  grep -vE '^\[' "$dir/$2.txt"
  return $rc
}

echo "--- replay"
replay "$rec" replay
rc=$?
[[ $rc -eq 0 ]] || fail "the replay exited $rc"
grep -q '^checkpoint after ' "$dir/replay.txt" || fail "the replay never reached the checkpoint"
grep -q '^script passed$' "$dir/replay.txt" || fail "the replay did not pass"
# The replay plays on a store of its own: the recorded keys never reach the one named with
# --prefs (only the program's own first menu, before the replay starts, writes there).
if command -v sqlite3 >/dev/null && [[ -e $dir/replay.sqlite3 ]]; then
  [[ -z $(sqlite3 "$dir/replay.sqlite3" "SELECT key FROM prefs WHERE key = 'Max_mission_number'") ]] ||
    fail "the replay wrote the recorded keys into the --prefs store"
fi

echo "--- replay to the very spot"
sed -E 's/^(expect position .*) 0\.01$/\1 0.0001/' "$rec" >"$dir/exact.play"
replay "$dir/exact.play" exact || fail "the replay did not land on the recorded spot"

[[ $game == autoplay:* ]] && { echo "record_replay: passed"; exit 0; }
echo "--- replay with another seed"
sed 's/^seed 7$/seed 8/' "$rec" >"$dir/other_seed.play"
replay "$dir/other_seed.play" other
rc=$?
[[ $rc -eq 1 ]] || fail "the replay with another seed exited $rc, not 1"
line=$(grep -oE '^FAIL line [0-9]+: ' "$dir/other.txt" | grep -oE '[0-9]+')
[[ -n $line ]] || fail "the replay with another seed printed no FAIL line"
checkpoint=$(grep -n '^checkpoint$' "$rec" | cut -d: -f1)
((line > checkpoint)) || fail "the first difference (line $line) is not in the checkpoint (line $checkpoint)"
echo "record_replay: passed"
