#!/usr/bin/env bash
# The bot on missions A-B headless from a fresh install: it must come to the end with a
# line per mission and the summary, no mission may stall or stay locked, and the store must
# hold the diamonds the last line reports and the progress the won missions give.
# Usage: autoplay_check.sh TARVOSH A-B
set -u
bin=$1 range=$2
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
"$bin" --headless --autoplay --missions "$range" --seed 7 --prefs "$dir/p.sqlite3" >"$dir/out.txt" 2>"$dir/err.txt"
rc=$?
cat "$dir/out.txt"
fail() { echo "autoplay_check: $*"; exit 1; }
# Exit 1 means some mission stalled or could not be started (said in its line).
[[ $rc -eq 0 ]] || { tail -20 "$dir/err.txt"; fail "exit code $rc"; }
first=${range%-*} last=${range#*-}
lines=$(grep -cE '^mission [0-9]+ (cave|castle|city|winter) (won|lost) ' "$dir/out.txt")
[[ $lines -eq $((last - first + 1)) ]] || fail "$lines finished mission lines"
grep -qE '^autoplay: [0-9]+ won, [0-9]+ lost, 0 stalled, 0 not started' "$dir/out.txt" ||
  fail "no summary, or a mission stalled"
if command -v sqlite3 >/dev/null; then
  want=$(grep -oE 'diamonds [0-9]+' "$dir/out.txt" | tail -1 | cut -d' ' -f2)
  got=$(sqlite3 "$dir/p.sqlite3" "SELECT value FROM prefs WHERE key = 'diamond_count'")
  [[ -z $want || $want == "$got" ]] || fail "the store holds $got diamonds, the run ended with $want"
  # A won mission's map registered it as reached; the next one registers when its map opens.
  won=$(grep -oE '^mission [0-9]+ [A-Za-z0-9]+ won' "$dir/out.txt" | tail -1 | cut -d' ' -f2)
  reached=$(sqlite3 "$dir/p.sqlite3" "SELECT value FROM prefs WHERE key = 'Max_mission_number'")
  [[ -z $won || ${reached:-4} -ge $won ]] || fail "mission $won was won but the store has reached ${reached:-4}"
fi
echo "autoplay_check: passed"
