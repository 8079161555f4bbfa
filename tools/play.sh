#!/usr/bin/env bash
# Builds the game and starts it; arguments go to the game (try --help).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# The same options as the test command, so that the two share one build folder without
# configuring it again (and rebuilding everything) each time one follows the other.
"$root/tools/build.sh" build -DSPLOOF_WERROR=ON
exec "$root/build/src/sploof" "$@"
