#!/bin/sh
# Draws the pictures of a player's first minutes in Classic in docs/screenshots/ (headless), or
# with --window in docs/screenshots/window/ (a window under Xvfb), all from touches: the popup's
# result after a run that beat the best ("New best!") and after one that did not; the first-run
# hint; an aim at full power; an achievement's toast during a run; and the sixth game over, whose
# advert waits until the result has been seen (before and after), with that game over's log
# lines in $out/advert_game_over.log. Run from the repository after a build.
set -eu
. "$(dirname "$0")/screenshots.sh"

cat > "$work/best.txt" <<'SCRIPT'
frame 80 down 270 550
frame 82 up 270 550
frame 200 down 270 600
frame 204 move 270 500
frame 208 move 270 410
frame 210 up 270 410
SCRIPT
cat > "$work/play.txt" <<'SCRIPT'
frame 80 down 270 550
frame 82 up 270 550
SCRIPT
# Play, then a pull of 100 by 240 pixels, held.
{ cat "$work/play.txt"; printf 'frame 140 down 270 500\nframe 152 move 220 380\nframe 164 move 170 260\n'; } > "$work/aim.txt"

# A run that scores on the first platform beats a new player's best of 0; the next run, left
# idle, scores nothing.
fresh_shot result_new_best.png 1000 --scene assets/scenes/game.json --input "$work/best.txt"
shot result.png 900 --seed 3 --scene assets/scenes/game.json --input "$work/play.txt"
fresh_shot first_run_hint.png 150 --scene assets/scenes/game.json
fresh_shot aim_full_power.png 164 --scene assets/scenes/game.json --input "$work/aim.txt"
fresh_shot toast_in_run.png 200 --scene assets/scenes/game.json --input "$work/play.txt"

# Five games already counted (a record under a salt of this script's own), so the idle run's
# game over asks for an advert.
SPLOOF_RECORD_SALT="Pictures of a player's first minutes, salted."
export SPLOOF_RECORD_SALT
digest=$(printf 's0g5w0 %s' "$SPLOOF_RECORD_SALT" | sha256sum | cut -d' ' -f1)
advert_shot() {  # FILE FRAMES
    rm -rf "$work/data"
    mkdir -p "$work/data"
    printf '{"Sploof.GameString":"%s","Sploof.gameCount":5,"Sploof.highScore":0,"Sploof.wallCollisions":0}\n' \
        "$digest" > "$work/data/prefs.json"
    shot "$1" "$2" --seed 3 --scene assets/scenes/game.json --input "$work/play.txt" --log "$work/advert.log"
}
advert_shot advert_waits.png 900
advert_shot advert_after_result.png 960
grep -A3 '^Game Count: 6$' "$work/advert.log" > "$out/advert_game_over.log"
