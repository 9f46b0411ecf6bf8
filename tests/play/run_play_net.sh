#!/usr/bin/env bash
# Runs a play script that talks to the local HTTP server: starts the stub server on
# 127.0.0.1, puts its ports into a copy of the script (@PORT@ the server, @REFUSED_PORT@ a
# port that refuses connections; line numbers stay as they are), plays the copy through
# run_play.sh and stops the server.
# Usage: run_play_net.sh TARVOSH HTTP_STUB SCRIPT
set -u
bin=$1 stub=$2 script=$3
here=$(cd "$(dirname "$0")" && pwd)
dir=$(mktemp -d)
"$stub" >"$dir/ports" &
stub_pid=$!
trap 'kill "$stub_pid" 2>/dev/null; wait "$stub_pid" 2>/dev/null; rm -rf "$dir"' EXIT
for _ in $(seq 200); do
  grep -q '^refused ' "$dir/ports" 2>/dev/null && break
  sleep 0.05
done
port=$(sed -n 's/^port //p' "$dir/ports")
refused=$(sed -n 's/^refused //p' "$dir/ports")
if [[ -z $port || -z $refused ]]; then
  echo "run_play_net: the local HTTP server did not start"
  exit 1
fi
copy="$dir/$(basename "$script")"
sed -e "s/@PORT@/$port/g" -e "s/@REFUSED_PORT@/$refused/g" "$script" >"$copy"
"$here/run_play.sh" "$bin" "$copy" pass
