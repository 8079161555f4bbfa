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
# One target at a time on each core ($SPLOOF_FUZZ_JOBS, by default as many as there are): each
# still runs for the whole time on a core of its own, and the reports come in the targets' order.
jobs=${SPLOOF_FUZZ_JOBS:-$(nproc)}
fuzz_one() {  # target: runs it, its log in its findings folder; exits with the fuzzer's status
  local target=$1 corpus="$root/build-asan/corpus/$1" findings="$root/build-asan/findings/$1" seeds
  mkdir -p "$corpus" "$findings"
  mapfile -t seeds < <(grep -v '^$' "$target.seeds" || true)
  "./$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
    -print_final_stats=1 -artifact_prefix="$findings/" "$corpus" "${seeds[@]}" >"$findings/last.log" 2>&1
}
failed=0
for ((first = 0; first < ${#targets[@]}; first += jobs)); do
  batch=("${targets[@]:first:jobs}")
  pids=()
  for target in "${batch[@]}"; do
    fuzz_one "$target" &
    pids+=($!)
  done
  for i in "${!batch[@]}"; do
    target=${batch[$i]} findings="$root/build-asan/findings/${batch[$i]}"
    status=0
    wait "${pids[$i]}" || status=$?
    echo "== $target: ${seconds} s"
    tail -n 12 "$findings/last.log"
    [ "$status" -eq 0 ] || { echo "$target: a finding is in $findings (log: $findings/last.log)" >&2; failed=1; }
  done
  [ "$failed" -eq 0 ] || exit 1
done
