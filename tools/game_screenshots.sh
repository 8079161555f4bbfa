#!/bin/sh
# Draws the README's pictures of Classic in docs/screenshots/ (headless), or with --window in
# docs/screenshots/window/ (a window under Xvfb): the popup at rest, an aim in the middle of a
# scripted drag, a run of the bot, and the game over of a blob left idle after Play.
# Run from the repository after a build.
set -eu
. "$(dirname "$0")/screenshots.sh"

cat > "$work/play.txt" <<'SCRIPT'
frame 80 down 270 550
frame 82 up 270 550
SCRIPT
cat > "$work/aim.txt" <<'SCRIPT'
frame 80 down 270 550
frame 82 up 270 550
frame 140 down 270 500
frame 146 move 250 420
frame 152 move 230 360
frame 158 move 215 330
SCRIPT

fresh_shot popup.png 75 --scene assets/scenes/game.json
fresh_shot aim.png 158 --scene assets/scenes/game.json --input "$work/aim.txt"
fresh_shot run.png 900 --scene assets/scenes/game.json --autoplay
fresh_shot game_over.png 750 --scene assets/scenes/game.json --input "$work/play.txt"
