#!/usr/bin/env bash
# The game in the browser, from Debian's packages alone.
#   ./tools/web.sh              builds the page; its last line of output is the folder holding
#                               it (index.html, sploof.js, sploof.wasm, sploof.data)
#   ./tools/web.sh serve [PORT] serves that folder on 127.0.0.1:PORT (8000) until stopped
#   ./tools/web.sh check        builds it, then checks it (CI runs this): a seeded bot run in
#                               Node.js gives the native program's log (tools/web/check_node_bot.sh),
#                               and Debian's Chromium plays it (tools/web/check_page.js)
# The first build installs Debian's Emscripten and builds the libraries from Debian's source
# packages into a cache folder, reused by every later build and every clone:
# $SPLOOF_WEB_CACHE, by default ~/.cache/sploof-web (tools/web/libs.sh says what is in it).
# The game itself is built in build-web/ (the page in build-web/page/, the same program for
# Node.js in build-web/node/).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
page=$root/build-web/page

if [ "${1:-}" = serve ]; then
  [ -f "$page/index.html" ] || { echo "web: no page built yet; run ./tools/web.sh first" >&2; exit 1; }
  exec python3 "$root/tools/web/serve.py" "$page" "${2:-8000}"
fi
if [ "${1:-}" = check ]; then
  built=$("$0" | tail -n 1)
  # The native program as ./tools/test.sh builds it (the same options: nothing is configured again).
  "$root/tools/build.sh" build -DSPLOOF_WERROR=ON >&2
  "$root/tools/web/check_node_bot.sh" "$root/build/src/sploof" "$root/build-web/node/sploof-node.js"
  "$root/tools/deps.sh" chromium
  npm install --prefix "$root/build-web/npm" --no-save --no-audit --no-fund --loglevel=error playwright-core@1.66.1 >&2
  NODE_PATH=$root/build-web/npm/node_modules node "$root/tools/web/check_page.js" "$built" "$root/build-web/page-check.png"
  exit 0
fi
[ $# -eq 0 ] || { echo "usage: tools/web.sh [serve [PORT] | check]" >&2; exit 2; }

# Build output goes to stderr, so that the last line on stdout is the page's folder.
exec 3>&1 1>&2
"$root/tools/deps.sh" emscripten dpkg-dev xz-utils
command -v node >/dev/null || { echo "web: Emscripten needs Node.js (node) on PATH" >&2; exit 1; }
# Debian's Emscripten finds its JavaScript parts (acorn) among Debian's Node.js modules.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

cache=${SPLOOF_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/sploof-web}
# A change to the recipe builds the libraries again, in a folder of their own.
recipe=$(sha256sum < "$root/tools/web/libs.sh" | cut -c1-12)
prefix=$cache/libs-$recipe
if [ ! -f "$prefix/complete" ]; then
  echo "web: building the libraries into $prefix (once)"
  "$root/tools/web/libs.sh" "$prefix"
fi

build=$root/build-web
export EM_PKG_CONFIG_PATH=$prefix/lib/pkgconfig
if [ ! -f "$build/CMakeCache.txt" ] || ! grep -q "^SPLOOF_WEB_PREFIX:INTERNAL=$prefix\$" "$build/CMakeCache.txt"; then
  rm -rf "$build/CMakeCache.txt" "$build/CMakeFiles"
  emcmake cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DSPLOOF_BENCH=OFF \
    -DSPLOOF_WERROR=ON -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
    -DSPLOOF_WEB_PREFIX:INTERNAL="$prefix"
fi
cmake --build "$build" -j "$(nproc)"
echo "$page" >&3
