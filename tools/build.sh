#!/usr/bin/env bash
# Configures and builds the tree in the given build folder; extra arguments go to CMake. The
# folder is configured again whenever those arguments differ from the ones it was configured
# with, so a folder set up by one command never keeps another's options by accident.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=$1; shift
# SPLOOF_CMAKE_OPTIONS: more CMake options, one a line, for every build folder (.ci/run sets one);
# they count among the options that a folder is compared with.
while IFS= read -r option; do
  if [ -n "$option" ]; then set -- "$@" "$option"; fi
done <<<"${SPLOOF_CMAKE_OPTIONS:-}"
"$root/tools/deps.sh"
wanted=$(printf '%s\n' "$@")
stamp="$root/$dir/sploof-configure-options"
if [ ! -f "$root/$dir/CMakeCache.txt" ] || [ ! -f "$stamp" ] || [ "$(cat "$stamp")" != "$wanted" ]; then
  # A fresh cache: options dropped since, or another compiler, must not linger in the old one.
  rm -rf "$root/$dir/CMakeCache.txt" "$root/$dir/CMakeFiles"
  cmake -S "$root" -B "$root/$dir" "$@"
  printf '%s' "$wanted" > "$stamp"
fi
cmake --build "$root/$dir" -j "$(nproc)"
