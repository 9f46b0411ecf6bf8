#!/usr/bin/env bash
# The bot on missions A-B headless: it must come to the end (a line per mission and the
# summary), and the store must hold the diamonds the last line reports.
# Usage: autoplay_check.sh TARVOSH A-B
set -u
bin=$1 range=$2
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
"$bin" --headless --autoplay --missions "$range" --seed 7 --prefs "$dir/p.sqlite3" >"$dir/out.txt" 2>"$dir/err.txt"
rc=$?
cat "$dir/out.txt"
# Exit 1 means some mission stalled or could not be started (said in its line).
[[ $rc -le 1 ]] || { echo "autoplay_check: exit code $rc"; tail -20 "$dir/err.txt"; exit 1; }
first=${range%-*} last=${range#*-}
lines=$(grep -cE '^mission [0-9]+' "$dir/out.txt")
[[ $lines -eq $((last - first + 1)) ]] || { echo "autoplay_check: $lines mission lines"; exit 1; }
grep -qE '^autoplay: [0-9]+ won, [0-9]+ lost, [0-9]+ stalled' "$dir/out.txt" ||
  { echo "autoplay_check: no summary"; exit 1; }
if command -v sqlite3 >/dev/null; then
  want=$(grep -oE 'diamonds [0-9]+' "$dir/out.txt" | tail -1 | cut -d' ' -f2)
  got=$(sqlite3 "$dir/p.sqlite3" "SELECT value FROM prefs WHERE key = 'diamond_count'")
  [[ -z $want || $want == "$got" ]] ||
    { echo "autoplay_check: the store holds $got diamonds, the run ended with $want"; exit 1; }
fi
echo "autoplay_check: passed"
