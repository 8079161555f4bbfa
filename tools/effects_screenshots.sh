#!/bin/sh
# Draws the pictures of the visual effects in docs/screenshots/ (headless), or with --window in
# docs/screenshots/window/ (a window under Xvfb): the Classic course after Play is tapped and the
# blob is left standing, the wave's rolling surface coming up under it while the background fades
# between two colours; and the title screen with the game's name halfway up its jump, turned
# edge-on. Run from the repository after a build.
set -eu
. "$(dirname "$0")/screenshots.sh"

printf 'time 1.5 down 50%% 57%%\ntime 1.6 up 50%% 57%%\n' > "$work/play.txt"
fresh_shot wave_surface.png 660 --scene assets/scenes/game.json --input "$work/play.txt"
fresh_shot title_spin.png 134
