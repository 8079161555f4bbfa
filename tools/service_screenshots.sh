#!/bin/sh
# Draws the pictures of the local service clients' screens in docs/screenshots/ (headless), or
# with --window in docs/screenshots/window/ (a window under Xvfb): the leaderboard and the
# achievements screens (the popup's buttons tapped by an input script), the toast of "Welcome!",
# and an advert during its countdown and with its close button (the bot's seventh game over).
# The leaderboard starts from a few made-up players. Run from the repository after a build.
set -eu
out=docs/screenshots
run="build/src/sploof --headless"
if [ "${1:-}" = "--window" ]; then
    out=docs/screenshots/window
    run="xvfb-run -a -s '-screen 0 1280x1024x24' env SDL_AUDIODRIVER=dummy build/src/sploof"
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

seeded() {  # a data folder whose leaderboard already holds four players
    rm -rf "$work/data"
    mkdir -p "$work/data/services"
    cat > "$work/data/services/leaderboards.json" <<'JSON'
{"CgkIq5v7sPwREAIQAA": [
 {"playerId": "p-ada", "name": "Ada", "score": 61, "date": "2026-12-20"},
 {"playerId": "local-player", "name": "Player", "score": 34, "date": "2026-12-22"},
 {"playerId": "p-bo", "name": "Bo", "score": 28, "date": "2026-12-18"},
 {"playerId": "p-cy", "name": "Cy", "score": 12, "date": "2026-12-21"}]}
JSON
}
shot() {  # FILE FRAMES ARGS...
    file=$1 frames=$2
    shift 2
    eval "$run --fixed-dt 0.0166667 --frames $frames --screenshot $out/$file --data-dir $work/data $*"
}

printf 'frame 100 down 31.5%% 45.8%%\nframe 102 up 31.5%% 45.8%%\n' > "$work/leaderboard.txt"
printf 'frame 380 down 50%% 45.8%%\nframe 382 up 50%% 45.8%%\n' > "$work/achievements.txt"
seeded; shot leaderboard_screen.png 120 --seed 3 --input "$work/leaderboard.txt"
seeded; shot achievements_screen.png 400 --seed 3 --input "$work/achievements.txt"
seeded; shot toast.png 175 --seed 3
rm -rf "$work/data"; shot advert.png 24480 --seed 1 --autoplay
rm -rf "$work/data"; shot advert_close.png 24655 --seed 1 --autoplay
