#!/usr/bin/env bash
# Verification throughput: how many replays a second one core verifies with the game's own
# `sploof --replay FILE --verify` (what each verification worker runs). Records N runs of the
# bot (each seeded differently, 2400 frames at most), then verifies each in turn and adds up
# the CPU time (user + system) of the verifying processes; fails when a replay does not
# reproduce.
#   bench/server/verify_throughput.sh [BUILD_DIR] [N]        (default build, 20)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
count=${2:-20}
game=$build/src/sploof
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
work=$(mktemp -d /tmp/sploof-verify-bench.XXXXXX)
trap 'rm -rf "$work"' EXIT
for i in $(seq "$count"); do
  "$game" --headless --autoplay --frames 2400 --fixed-dt 0.0166667 --seed "$((i * 7919))" --data-dir "$work/data-$i" \
    --record "$work/run-$i.sploofreplay" >/dev/null 2>&1
done
python3 - "$game" "$work" "$count" <<'PY'
import json, os, resource, statistics, subprocess, sys, time
game, work, count = sys.argv[1], sys.argv[2], int(sys.argv[3])
cpu, wall, frames = [], [], 0
for i in range(1, count + 1):
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    t0 = time.monotonic()
    out = subprocess.run([game, "--replay", f"{work}/run-{i}.sploofreplay", "--verify"], capture_output=True, text=True)
    wall.append(time.monotonic() - t0)
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    cpu.append(after.ru_utime - before.ru_utime + after.ru_stime - before.ru_stime)
    verdict = json.loads(out.stdout.strip().splitlines()[-1])
    if out.returncode != 0 or not verdict["reproduced"]:
        sys.exit(f"run {i} did not reproduce: {out.stdout} {out.stderr}")
    frames += verdict["frames"]
cpu.sort()
p99 = cpu[min(len(cpu) - 1, int(0.99 * len(cpu)))]
print(f"{count} bot replays ({frames / count:.0f} frames each on average) verified by sploof --verify")
print(f"CPU a replay: median {statistics.median(cpu) * 1000:.0f} ms, p99 {p99 * 1000:.0f} ms; "
      f"wall median {statistics.median(wall) * 1000:.0f} ms")
print(f"throughput: {count / sum(cpu):.1f} replays a second per core")
PY
