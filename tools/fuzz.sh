#!/usr/bin/env bash
# Builds the fuzz targets with clang in build-asan/ (tools/sanitized_build.sh: the same build as
# the sanitized tests) and runs each for a while:
#   tools/fuzz.sh [SECONDS] [TARGET...]     (default: 25 s each, every target)
# Each target keeps its corpus in build-asan/corpus/<target>/ (seeded from the folders its
# .seeds file lists) and its findings in build-asan/findings/<target>/. Fails on a finding.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-25}
shift || true
"$root/tools/sanitized_build.sh"
cd "$root/build-asan/fuzz"
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for seeds in *_fuzz.seeds; do targets+=("${seeds%.seeds}"); done
fi
export TMPDIR=${TMPDIR:-/dev/shm}
for target in "${targets[@]}"; do
  corpus="$root/build-asan/corpus/$target"
  findings="$root/build-asan/findings/$target"
  mkdir -p "$corpus" "$findings"
  mapfile -t seeds < <(grep -v '^$' "$target.seeds" || true)
  echo "== $target: ${seconds} s"
  status=0
  "./$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
    -print_final_stats=1 -artifact_prefix="$findings/" "$corpus" "${seeds[@]}" >"$findings/last.log" 2>&1 ||
    status=$?
  tail -n 12 "$findings/last.log"
  [ "$status" -eq 0 ] || { echo "$target: a finding is in $findings (log: $findings/last.log)" >&2; exit 1; }
done
