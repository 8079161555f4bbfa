#!/usr/bin/env bash
# Builds the game and starts it; arguments go to the game (try --help).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/build.sh" build
exec "$root/build/src/sploof" "$@"
