#!/bin/sh
# Runs the layer wall on one probe source as if it lived at a path under src/; passes only when
# the wall refuses it (status 1) with the expected message.
# Usage: probe_is_refused.sh CHECK BUILD_DIR SOURCE_DIR PROBE_SOURCE AS EXPECTED_MESSAGE
out=$(python3 "$1" "$2" "$3" --probe "$4" "$5" 2>&1)
status=$?
printf '%s\n' "$out"
[ "$status" -eq 1 ] && printf '%s\n' "$out" | grep -q -- "$6"
