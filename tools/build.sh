#!/usr/bin/env bash
# Configures (once) and builds the tree in the given build folder; extra arguments go to CMake.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=$1; shift
"$root/tools/deps.sh"
if [ ! -f "$root/$dir/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$root/$dir" "$@"
fi
cmake --build "$root/$dir" -j "$(nproc)"
