#!/bin/sh
# Draws the pictures of the visual effects in docs/screenshots/ (headless), or with --window in
# docs/screenshots/window/ (a window under Xvfb): the Classic course after Play is tapped and the
# blob is left standing, the wave's rolling surface coming up under it while the background fades
# between two colours; and the title screen with the game's name halfway up its jump, turned
# edge-on. Run from the repository after a build.
set -eu
out=docs/screenshots
run="build/src/sploof --headless"
if [ "${1:-}" = "--window" ]; then
    out=docs/screenshots/window
    run="xvfb-run -a -s '-screen 0 1280x1024x24' env SDL_AUDIODRIVER=dummy build/src/sploof"
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

shot() {  # FILE FRAMES ARGS...
    file=$1 frames=$2
    shift 2
    rm -rf "$work/data"
    eval "$run --fixed-dt 0.0166667 --seed 3 --frames $frames --screenshot $out/$file --data-dir $work/data $*"
}

printf 'time 1.5 down 50%% 57%%\ntime 1.6 up 50%% 57%%\n' > "$work/play.txt"
shot wave_surface.png 660 --scene assets/scenes/game.json --input "$work/play.txt"
shot title_spin.png 134
