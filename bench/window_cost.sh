#!/usr/bin/env bash
# The game's own process in a window under a virtual X display, the bot playing at the frame
# limiter's 60 frames a second: CPU seconds and heap allocations per frame, from runs of N and
# 2N frames (their difference leaves the start-up out), with the renderer the game chooses itself
# (no variable set: "auto"), with SDL's software renderer and with OpenGL (SDL_RENDER_DRIVER);
# whether Mesa's libLLVM was mapped into the game (read from /proc/PID/maps a second into the
# run); exec to first presented frame (a one-frame run, exit included); and the headless
# program's peak memory over ten minutes of play. Fails when a run does not end well. Needs
# Xvfb and a build in build/ (or in the build folder named, to measure another build of the game).
#   bench/window_cost.sh [N [BUILD]]      (N = 600 by default)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${2:-$root/build}
game="$build/src/sploof"
counter="$build/bench/libsploof_alloc_counter.so"
n=${1:-600}
work=$(mktemp -d)
[ -x "$game" ] && [ -f "$counter" ] || { echo "window_cost: build first (cmake --build build)" >&2; exit 1; }
command -v Xvfb > /dev/null || { echo "window_cost: needs Xvfb (Debian package xvfb)" >&2; exit 1; }

# The game runs on the display of an Xvfb of its own, so that /usr/bin/time measures only the
# game's process.
display=":$((100 + RANDOM % 800))"
Xvfb "$display" -screen 0 1280x1024x24 > /dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT
sleep 1

game_run() {  # renderer frames -> "user+sys seconds" "allocations" "peak kB" "wall seconds" "libLLVM mapped"
    rm -rf "$work/data"
    local start end timer llvm=no driver=()
    [ "$1" = auto ] || driver=("SDL_RENDER_DRIVER=$1")
    start=$(date +%s.%N)
    # The counter is preloaded into the game alone: preloaded into time(1) as well, it would
    # count time's own allocations and write them over the game's.
    env "${driver[@]}" DISPLAY=$display SDL_AUDIODRIVER=dummy SPLOOF_ALLOC_COUNT_FILE="$work/allocs" \
        /usr/bin/time -f "%U %S %M" -o "$work/time" env LD_PRELOAD="$counter" \
        "$game" --autoplay --seed 1 --fixed-dt 0.0166667 --frames "$2" --data-dir "$work/data" > /dev/null 2>&1 &
    timer=$!
    if [ "$2" -gt 60 ]; then
        sleep 1
        grep -q libLLVM "/proc/$(pgrep -P "$timer")/maps" 2>/dev/null && llvm=yes
    fi
    wait "$timer" || { echo "window_cost: the $1 run of $2 frames failed" >&2; touch "$work/failed"; }
    end=$(date +%s.%N)
    read -r user sys peak < "$work/time"
    echo "$(echo "$user + $sys" | bc -l) $(cat "$work/allocs") $peak $(echo "$end - $start" | bc -l) $llvm"
}

for renderer in auto software opengl; do
    read -r cpu1 alloc1 peak1 _ llvm <<< "$(game_run $renderer "$n")"
    read -r cpu2 alloc2 peak2 _ _ <<< "$(game_run $renderer $((2 * n)))"
    [ ! -e "$work/failed" ] || exit 1
    cpu_ms=$(echo "($cpu2 - $cpu1) * 1000 / $n" | bc -l)
    allocs=$(echo "($alloc2 - $alloc1) / $n" | bc -l)
    starts=()
    for i in 1 2 3 4 5; do
        read -r _ _ _ wall _ <<< "$(game_run $renderer 1)"
        starts+=("$(echo "$wall * 1000" | bc -l)")
    done
    [ ! -e "$work/failed" ] || exit 1
    start_ms=$(printf '%s\n' "${starts[@]}" | sort -n | sed -n 3p)
    printf '%-8s CPU %.2f ms/frame, %.2f allocations/frame (N=%d: %.2f s, %s; 2N: %.2f s, %s), peak %s kB, libLLVM mapped: %s, exec to first frame and exit %.0f ms (median of 5)\n' \
        "$renderer" "$cpu_ms" "$allocs" "$n" "$cpu1" "$alloc1" "$cpu2" "$alloc2" "$peak2" "$llvm" "$start_ms"
done

rm -rf "$work/data"
/usr/bin/time -f "%M" -o "$work/time" "$game" --headless --autoplay --seed 1 --fixed-dt 0.0166667 --frames 36000 \
    --data-dir "$work/data" > /dev/null 2>&1
echo "headless peak memory over ten minutes of play: $(cat "$work/time") kB"
