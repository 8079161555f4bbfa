#!/usr/bin/env bash
# The browser build's program against the native one: the same seeded bot run (ten minutes of
# play at a fixed frame time), once natively and once in Node.js on the machine's own files
# (build-web/node/, NODERAWFS). Their logs and the player's files they leave must be the same.
#   tools/web/check_node_bot.sh NATIVE_PROGRAM NODE_PROGRAM.js
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
native=$1 web=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
run=(--headless --autoplay --seed 26 --frames 36000 --fixed-dt 0.0166666667 --scene "$root/assets/scenes/title.json")
mkdir "$work/native" "$work/node"
"$native" "${run[@]}" --data-dir "$work/native" --log "$work/native.log"
node --no-experimental-fetch "$web" "${run[@]}" --data-dir "$work/node" --log "$work/node.log"

# The bot must really have played: points scored and runs ended.
points=$(grep -c '^[0-9][0-9]*$' "$work/native.log" || true)
games=$(grep -c '^Game Count: ' "$work/native.log" || true)
if [ "$points" -eq 0 ] || [ "$games" -eq 0 ]; then
  echo "web: the native bot run scored $points points in $games games: nothing to compare" >&2
  exit 1
fi
if ! cmp -s "$work/native.log" "$work/node.log"; then
  echo "web: the Node.js run's log differs from the native run's (native <, Node.js >):" >&2
  diff "$work/native.log" "$work/node.log" | head -n 20 >&2
  exit 1
fi
if ! diff -r "$work/native" "$work/node" >&2; then
  echo "web: the Node.js run left other player's files than the native run" >&2
  exit 1
fi
echo "web: the Node.js run's log equals the native run's ($(wc -l < "$work/native.log") lines, $games games)"
