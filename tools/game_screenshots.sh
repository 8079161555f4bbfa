#!/bin/sh
# Draws the README's pictures of Classic in docs/screenshots/ (headless), or with --window in
# docs/screenshots/window/ (a window under Xvfb): the popup at rest, an aim in the middle of a
# scripted drag, a run of the bot, and the game over of a blob left idle after Play.
# Run from the repository after a build.
set -eu
out=docs/screenshots
run="build/src/sploof --headless"
if [ "${1:-}" = "--window" ]; then
    out=docs/screenshots/window
    run="xvfb-run -a -s '-screen 0 1280x1024x24' env SDL_AUDIODRIVER=dummy build/src/sploof"
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"

shot() {  # FILE FRAMES ARGS...
    file=$1 frames=$2
    shift 2
    rm -rf "$work/data"
    eval "$run" --scene assets/scenes/game.json --fixed-dt 0.0166667 --seed 3 --frames "$frames" \
        --data-dir "$work/data" --screenshot "$out/$file" "$@"
}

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

shot popup.png 75
shot aim.png 158 --input "$work/aim.txt"
shot run.png 900 --autoplay
shot game_over.png 750 --input "$work/play.txt"
