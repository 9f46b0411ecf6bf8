#!/usr/bin/env bash
# The bot headless ended from outside in the middle of a mission, as a soak test ends it:
# with SIGTERM and with SIGINT the mission it was in says "interrupted", the summary counts
# no stall and one interrupted mission, and the exit code is 0. A second signal is not
# caught (the default action ends the program at once).
# Usage: autoplay_interrupt.sh TARVOSH
set -u
set -m  # background jobs keep SIGINT (a shell without job control ignores it for them)
bin=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() {
  echo "autoplay_interrupt: $*"
  exit 1
}
for sig in TERM INT; do
  out="$dir/$sig.txt"
  "$bin" --headless --autoplay --seed 7 --prefs "$dir/$sig.sqlite3" >"$out" 2>"$dir/$sig.err" &
  pid=$!
  # Once mission 1 has ended the bot is on its way through mission 2 (of 100).
  for _ in $(seq 1200); do
    grep -qs '^mission 1 ' "$out" && break
    sleep 0.05
  done
  grep -q '^mission 1 ' "$out" || { kill -KILL "$pid"; fail "$sig: mission 1 never ended"; }
  sleep 0.3
  kill -s "$sig" "$pid"
  wait "$pid"
  rc=$?
  cat "$out"
  [[ $rc -eq 0 ]] || { tail -5 "$dir/$sig.err"; fail "SIG$sig: exit code $rc"; }
  # The map is "?" when the signal comes on the loading screen, before the mission's map.
  grep -qE '^mission [0-9]+ (cave|castle|city|winter|\?) interrupted items ' "$out" ||
    fail "SIG$sig: no line for the interrupted mission"
  grep -qE '^autoplay: [0-9]+ won, [0-9]+ lost, 0 stalled, 0 not started, 1 interrupted, ' "$out" ||
    fail "SIG$sig: the summary does not count one interrupted mission and no stall"
done
echo "autoplay_interrupt: passed"
