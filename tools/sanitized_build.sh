#!/usr/bin/env bash
# Builds the tree with clang under AddressSanitizer and UBSan in build-asan/, instrumented for
# libFuzzer as well, so that one build holds both the tests (tools/test.sh asan) and the fuzz
# targets (tools/fuzz.sh).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/deps.sh" clang libclang-rt-14-dev
"$root/tools/build.sh" build-asan -DCMAKE_CXX_COMPILER=clang++ -DSPLOOF_FUZZ=ON -DSPLOOF_WERROR=ON \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo
