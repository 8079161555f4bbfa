#!/usr/bin/env bash
# Builds everything and runs every test through CTest. Pass "asan" to use the sanitizer build
# (clang, AddressSanitizer and UBSan: tools/sanitized_build.sh).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/deps.sh"
# Optional: the window test runs under a virtual display when Xvfb is there, and is skipped with
# a message otherwise.
"$root/tools/deps.sh" xvfb xauth ||
  echo "test.sh: Xvfb is not installed and cannot be installed here: the window test is skipped" >&2
if [ "${1:-}" = asan ]; then
  "$root/tools/sanitized_build.sh"
  cd "$root/build-asan"
else
  "$root/tools/build.sh" build -DSPLOOF_WERROR=ON
  cd "$root/build"
fi
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
ctest --output-on-failure -j "$(nproc)"
