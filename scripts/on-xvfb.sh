#!/usr/bin/env bash
# Runs a command on a private X server. Xvfb names its own free display (-displayfd), so runs in
# parallel never race for one display as "xvfb-run -a" does.
set -uo pipefail
number=$(mktemp)
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$number" 2>/dev/null &
server=$!
trap 'kill "$server" 2>/dev/null' EXIT
for _ in $(seq 1 600); do
  grep -q . "$number" && break
  kill -0 "$server" 2>/dev/null || break
  sleep 0.1
done
display=$(head -n 1 "$number")
rm -f "$number"
if [[ -z "$display" ]]; then
  echo "on-xvfb: Xvfb did not start" >&2
  exit 1
fi
DISPLAY=":$display" "$@"
