#!/bin/sh
# Draws the pictures of the title screen in docs/screenshots/ (headless), or with --window in
# docs/screenshots/window/ (a window under Xvfb): the title with its prompt, the main menu after
# the tap, the hand-over to the campaign menu half-way, the level select, and the settings menu
# with its radial menu fanned out. Touches come from input scripts (positions from the bottom
# left). Run from the repository after a build.
set -eu
. "$(dirname "$0")/screenshots.sh"

# The tap at 1 s; Play (the campaign button) or Settings pressed at 3 s, once the buttons rest.
printf 'time 1.0 down 50%% 70%%\ntime 1.1 up 50%% 70%%\n' > "$work/tap.txt"
cp "$work/tap.txt" "$work/play.txt"
printf 'time 3.0 down 50%% 59.4%%\ntime 3.1 up 50%% 59.4%%\n' >> "$work/play.txt"
cp "$work/tap.txt" "$work/settings.txt"
printf 'time 3.0 down 50%% 49.5%%\ntime 3.1 up 50%% 49.5%%\n' >> "$work/settings.txt"

fresh_shot title.png 60
fresh_shot main_menu.png 180 --input "$work/tap.txt"
fresh_shot hand_over.png 198 --input "$work/play.txt"
fresh_shot level_select.png 390 --input "$work/play.txt"
fresh_shot settings.png 390 --input "$work/settings.txt"
