#!/bin/sh
# Draws the pictures of the local service clients' screens in docs/screenshots/ (headless), or
# with --window in docs/screenshots/window/ (a window under Xvfb): the leaderboard and the
# achievements screens (the popup's buttons tapped by an input script), the toast of "Welcome!",
# and an advert during its countdown and with its close button (the bot's sixth game over).
# The leaderboard starts from a few made-up players. Run from the repository after a build.
set -eu
. "$(dirname "$0")/screenshots.sh"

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

printf 'frame 100 down 31.5%% 45.8%%\nframe 102 up 31.5%% 45.8%%\n' > "$work/leaderboard.txt"
printf 'frame 380 down 50%% 45.8%%\nframe 382 up 50%% 45.8%%\n' > "$work/achievements.txt"
seeded; shot leaderboard_screen.png 120 --scene assets/scenes/game.json --seed 3 --input "$work/leaderboard.txt"
seeded; shot achievements_screen.png 400 --scene assets/scenes/game.json --seed 3 --input "$work/achievements.txt"
seeded; shot toast.png 175 --scene assets/scenes/game.json --seed 3
rm -rf "$work/data"; shot advert.png 16182 --scene assets/scenes/game.json --seed 1 --autoplay
rm -rf "$work/data"; shot advert_close.png 16357 --scene assets/scenes/game.json --seed 1 --autoplay
