#!/usr/bin/env bash
# Runs one play script headless on a fresh preference file.
# Usage: run_play.sh TARVOSH SCRIPT pass|fail [MORE OPTIONS...]
# "fail" scripts must stop with the interpreter's FAIL line and exit code 1. Options after
# the third argument go to the program (a script played with its own --settings file).
set -u
bin=$1 script=$2 want=$3
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
out="$dir/out.txt"
"$bin" --headless --script "$script" --prefs "$dir/prefs.sqlite3" --seed 7 "${@:4}" >"$out" 2>&1
rc=$?
cat "$out"
if [[ $want == pass ]]; then
  exit $rc
fi
if [[ $rc -ne 1 ]]; then
  echo "run_play: expected exit code 1 from a failing script, got $rc"
  exit 1
fi
if ! grep -qE '^FAIL line [0-9]+: ' "$out"; then
  echo "run_play: the failing script printed no 'FAIL line N:' line"
  exit 1
fi
exit 0
