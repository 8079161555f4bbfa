#!/usr/bin/env bash
# Start-up and memory of the game: exec to first presented frame in a window under a virtual X
# display (SDL's software renderer, then the default OpenGL one), N runs each, median and p99,
# with the game's CPU time (all its threads) over the same span; once as a returning player
# (the player's files are there) and once as a first start (they are written before the first
# frame); peak memory of a 300-frame window run of the bot (median of 3); and the headless
# program's peak memory over ten minutes of bot play (median of 5). Given several builds of the
# game, their runs take turns, so that each sees the same load on the machine. A run that
# presents no frame fails the benchmark. Needs Xvfb, python3 and a build in build/ (for the
# preloaded timer).
#   bench/startup_cost.sh [N] [GAME...]      (N = 20, GAME = build/src/sploof by default)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
n=${1:-20}
shift || true
[ $# -gt 0 ] || set -- "$root/build/src/sploof"
games=()
for game in "$@"; do
    [ -x "$game" ] || { echo "startup_cost: no game at $game (build first: cmake --build build)" >&2; exit 1; }
    games+=("$(realpath "$game")")
done
timer="$root/build/bench/libsploof_first_present.so"
[ -f "$timer" ] || { echo "startup_cost: build first (cmake --build build)" >&2; exit 1; }
command -v Xvfb > /dev/null || { echo "startup_cost: needs Xvfb (Debian package xvfb)" >&2; exit 1; }
command -v python3 > /dev/null || { echo "startup_cost: needs python3" >&2; exit 1; }
work=$(mktemp -d)

# An Xvfb of its own on a free display, so that nothing else draws on it.
exec 3> "$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp > /dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "startup_cost: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -1 "$work/display")"
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}

# The clock is read right before exec, in the process that then becomes the game; the preloaded
# timer reads it again once SDL_RenderPresent has handed the first frame over.
first_present() {  # game renderer fresh|kept -> "wall ms" "CPU ms" from exec to the first presented frame
    local data="$work/data-$(basename "$(dirname "$(dirname "$(dirname "$1")")")")-$2"
    rm -rf "$work/present"
    [ "$3" = kept ] || rm -rf "$data"
    SDL_RENDER_DRIVER=$2 SPLOOF_FIRST_PRESENT_FILE="$work/present" \
        python3 - "$timer" "$1" --frames 1 --data-dir "$data" > "$work/before" 2> "$work/stderr" <<'PY'
import os, sys, time
timer, game, args = sys.argv[1], sys.argv[2], sys.argv[3:]
env = dict(os.environ, LD_PRELOAD=timer)
sys.stdout.write("%d %d\n" % (time.clock_gettime_ns(time.CLOCK_MONOTONIC),
                              time.clock_gettime_ns(time.CLOCK_PROCESS_CPUTIME_ID)))
sys.stdout.flush()
os.execve(game, [game] + args, env)
PY
    if [ ! -s "$work/present" ]; then
        echo "startup_cost: no frame was presented ($1, $2 renderer); the game said:" >&2
        cat "$work/stderr" >&2
        exit 1
    fi
    read -r wall0 cpu0 < "$work/before"
    read -r wall1 cpu1 < "$work/present"
    echo "$(( (wall1 - wall0) / 1000 )) $(( (cpu1 - cpu0) / 1000 ))" | awk '{ printf "%.2f %.2f\n", $1 / 1000, $2 / 1000 }'
}

peak_kb() {  # command... -> maximum resident set size of the command, kB
    rm -rf "$work/peak-data"
    /usr/bin/time -f "%M" -o "$work/time" "$@" --data-dir "$work/peak-data" > /dev/null 2> "$work/stderr" ||
        { echo "startup_cost: the run failed: $*" >&2; cat "$work/stderr" >&2; exit 1; }
    tail -1 "$work/time"
}

stats() {  # numbers, one a line, in file $1 -> "median M p99 P" (nearest rank)
    sort -g "$1" | awk '{ v[NR] = $1 } END {
        p = int(NR * 0.99 + 0.999); if (p < 1) p = 1; if (p > NR) p = NR
        printf "median %.1f p99 %.1f", (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2), v[p] }'
}

for i in "${!games[@]}"; do echo "game $i: ${games[$i]} ($(ldd "${games[$i]}" | grep -c '=>') libraries loaded at exec)"; done
for renderer in software opengl; do
    for start in kept fresh; do
        for i in "${!games[@]}"; do
            : > "$work/wall-$i"; : > "$work/cpu-$i"
            [ $start = kept ] && first_present "${games[$i]}" $renderer fresh > /dev/null  # the player's files, once
        done
        for _ in $(seq "$n"); do
            for i in "${!games[@]}"; do
                read -r wall cpu <<< "$(first_present "${games[$i]}" $renderer $start)"
                echo "$wall" >> "$work/wall-$i"; echo "$cpu" >> "$work/cpu-$i"
            done
        done
        label=$([ $start = kept ] && echo "returning player" || echo "first start")
        for i in "${!games[@]}"; do
            printf 'game %d %-8s exec to first presented frame, %s (ms, N=%d): %s; CPU %s\n' "$i" "$renderer" "$label" \
                "$n" "$(stats "$work/wall-$i")" "$(stats "$work/cpu-$i")"
        done
    done
    for i in "${!games[@]}"; do : > "$work/peak-$i"; done
    for _ in 1 2 3; do
        for i in "${!games[@]}"; do
            SDL_RENDER_DRIVER=$renderer peak_kb "${games[$i]}" --autoplay --seed 1 --fixed-dt 0.0166667 --frames 300 \
                >> "$work/peak-$i"
        done
    done
    for i in "${!games[@]}"; do
        printf 'game %d %-8s peak memory of 300 frames of bot play (kB, 3 runs): %s\n' "$i" "$renderer" "$(stats "$work/peak-$i")"
    done
done

for i in "${!games[@]}"; do : > "$work/peak-$i"; done
for _ in 1 2 3 4 5; do
    for i in "${!games[@]}"; do
        peak_kb "${games[$i]}" --headless --autoplay --seed 1 --fixed-dt 0.0166667 --frames 36000 --log /dev/null >> "$work/peak-$i"
    done
done
for i in "${!games[@]}"; do
    echo "game $i headless peak memory over ten minutes of play (kB, 5 runs): $(stats "$work/peak-$i")"
done
