# Sourced by the tools/*_screenshots.sh scripts, with their arguments: the pictures go to
# docs/screenshots/ from a headless run, or with --window to docs/screenshots/window/ from a
# window under Xvfb. `shot FILE FRAMES ARGS...` writes frame FRAMES of a run at a fixed frame
# time to FILE there, with the player's files in $work/data, a scratch folder removed at exit;
# `fresh_shot` does the same from an empty data folder and seed 3.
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
    eval "$run --fixed-dt 0.0166667 --frames $frames --screenshot $out/$file --data-dir $work/data $*"
}

fresh_shot() {  # FILE FRAMES ARGS...
    rm -rf "$work/data"
    file=$1 frames=$2
    shift 2
    shot "$file" "$frames" --seed 3 "$@"
}
