#!/bin/sh
# Draws the pictures of the title screen in docs/screenshots/ (headless), or with --window in
# docs/screenshots/window/ (a window under Xvfb): the title with its prompt, the main menu after
# the tap, the hand-over to the campaign menu half-way, the level select, and the settings menu
# with its radial menu fanned out. Touches come from input scripts (positions from the bottom
# left). Run from the repository after a build.
set -eu
out=docs/screenshots
run="build/src/sploof --headless"
if [ "${1:-}" = "--window" ]; then
    out=docs/screenshots/window
    run="xvfb-run -a -s '-screen 0 1280x1024x24' env SDL_AUDIODRIVER=dummy build/src/sploof"
fi
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

shot() {  # FILE FRAMES ARGS...
    file=$1 frames=$2
    shift 2
    rm -rf "$work/data"
    eval "$run --fixed-dt 0.0166667 --seed 3 --frames $frames --screenshot $out/$file --data-dir $work/data $*"
}

# The tap at 1 s; Play (the campaign button) or Settings pressed at 3 s, once the buttons rest.
printf 'time 1.0 down 50%% 70%%\ntime 1.1 up 50%% 70%%\n' > "$work/tap.txt"
cp "$work/tap.txt" "$work/play.txt"
printf 'time 3.0 down 50%% 59.4%%\ntime 3.1 up 50%% 59.4%%\n' >> "$work/play.txt"
cp "$work/tap.txt" "$work/settings.txt"
printf 'time 3.0 down 50%% 49.5%%\ntime 3.1 up 50%% 49.5%%\n' >> "$work/settings.txt"

shot title.png 60
shot main_menu.png 180 --input "$work/tap.txt"
shot hand_over.png 198 --input "$work/play.txt"
shot level_select.png 390 --input "$work/play.txt"
shot settings.png 390 --input "$work/settings.txt"
