#!/bin/sh
# Draws the pictures of the title screen in docs/screenshots/ (headless), or with --window in
# docs/screenshots/window/ (a window under Xvfb): the title with its prompt, the main menu after
# the tap, the hand-over to the campaign menu half-way, the level select with the courses' best
# scores, and the settings menu with its radial menu fanned out. Touches come from input scripts
# (positions from the bottom left). Run from the repository after a build.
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
# The level select shows each course's best: Classic and Rush have records, Calm none yet.
digest() { printf 's%sg%sw%s A blob of goo keeps its best score to itself' "$1" "$2" "$3" | sha256sum | cut -d' ' -f1; }
rm -rf "$work/data" && mkdir -p "$work/data"
printf '{"Sploof.highScore": 23, "Sploof.gameCount": 4, "Sploof.wallCollisions": 9, "Sploof.GameString": "%s",
 "SploofRush.highScore": 8, "SploofRush.gameCount": 2, "SploofRush.wallCollisions": 3, "SploofRush.GameString": "%s"}\n' \
    "$(digest 23 4 9)" "$(digest 8 2 3)" > "$work/data/prefs.json"
shot level_select.png 390 --seed 3 --input "$work/play.txt"
fresh_shot settings.png 390 --input "$work/settings.txt"
