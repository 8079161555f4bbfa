#!/usr/bin/env bash
# Builds the static WebAssembly libraries the game links, from Debian's own source packages
# (apt-get source), into the prefix given as $1: SDL2 (video, events, audio, timers), SDL_ttf on
# FreeType, SDL_image with its stb back end (PNG only), SDL_mixer (no codec: the game hands it
# decoded samples), Box2D, fmt, libmd (SHA-256 and MD5), zlib (the replays' CRC-32, FreeType's
# gzip reader) and giflib (--export's GIF). GLM and nlohmann/json are headers:
# they come from Debian's -dev packages of the same versions. The prefix holds a stamp once it
# is complete; a prefix without one is built again from the start.
set -euo pipefail
prefix=$1
jobs=${SPLOOF_WEB_JOBS:-$(nproc)}
[ -f "$prefix/complete" ] && exit 0
rm -rf "$prefix"
mkdir -p "$prefix/src" "$prefix/lib/pkgconfig" "$prefix/include"
src=$prefix/src

# A deb-src stanza for bookworm, once, when apt knows of no source packages.
if ! apt-get source --print-uris libmd >/dev/null 2>&1; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "web: apt has no deb-src entry for bookworm; add one (as root, or run this as root)" >&2
    exit 1
  fi
  cat > /etc/apt/sources.list.d/sploof-deb-src.sources <<'STANZA'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
STANZA
  # SPLOOF_APT_LOCK names a lock file that apt's users on this machine share, if they do.
  if [ -n "${SPLOOF_APT_LOCK:-}" ]; then flock "$SPLOOF_APT_LOCK" apt-get update -q; else apt-get update -q; fi
fi

packages=(libsdl2 libsdl2-ttf libsdl2-image libsdl2-mixer box2d freetype fmtlib libmd zlib giflib)
(cd "$src" && apt-get source -q --only-source "${packages[@]}" >"$src/apt-source.log" 2>&1) ||
  { cat "$src/apt-source.log" >&2; exit 1; }
folder() { find "$src" -maxdepth 1 -mindepth 1 -type d -name "$1-[0-9]*" | head -n 1; }

flags="-O2 -ffp-contract=off"
cmake_build() {  # name source-folder cmake-options...
  local name=$1 dir=$2; shift 2
  emcmake cmake -S "$dir" -B "$src/build-$name" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF \
    -DCMAKE_C_FLAGS_RELEASE="$flags" -DCMAKE_CXX_FLAGS_RELEASE="$flags" "$@" >"$src/$name.log" 2>&1 &&
  cmake --build "$src/build-$name" -j "$jobs" >>"$src/$name.log" 2>&1 &&
  cmake --install "$src/build-$name" >>"$src/$name.log" 2>&1 ||
  { tail -n 40 "$src/$name.log" >&2; echo "web: building $name failed (log: $src/$name.log)" >&2; exit 1; }
}

# zlib and giflib first: their libraries' sources compiled straight (plain C, no configure step).
# FreeType reads gzip with this zlib: its own copy's symbols would clash with it at the link.
z=$(folder zlib)
mkdir -p "$src/build-zlib" "$src/build-giflib"
for f in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast inflate inftrees trees \
  uncompr zutil; do
  emcc $flags -DZ_HAVE_UNISTD_H -I"$z" -c "$z/$f.c" -o "$src/build-zlib/$f.o"
done
emar rcs "$prefix/lib/libz.a" "$src/build-zlib"/*.o
cp "$z/zlib.h" "$z/zconf.h" "$prefix/include/"
gif=$(folder giflib)
for f in dgif_lib egif_lib gifalloc gif_err gif_font gif_hash openbsd-reallocarray quantize; do
  emcc $flags -I"$gif" -c "$gif/$f.c" -o "$src/build-giflib/$f.o"
done
emar rcs "$prefix/lib/libgif.a" "$src/build-giflib"/*.o
cp "$gif/gif_lib.h" "$prefix/include/"
cat > "$prefix/lib/pkgconfig/libgif.pc" <<PC
prefix=$prefix
Name: libgif
Description: giflib, static, for WebAssembly
Version: 5.2.1
Libs: -L\${prefix}/lib -lgif
Cflags: -I\${prefix}/include
PC

# Two chains at once, SDL's and the others', so that both cores are busy (each library's CMake
# checks run one after another); SDL_ttf waits for both.
(
  cmake_build freetype "$(folder freetype)" -DFT_REQUIRE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
  cmake_build box2d "$(folder box2d)" -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF -DBOX2D_BUILD_DOCS=OFF
  cmake_build fmt "$(folder fmtlib)" -DFMT_TEST=OFF -DFMT_DOC=OFF -DFMT_INSTALL=ON

  # libmd: its two digests only, compiled straight (they need nothing of its configure script).
  md=$(folder libmd)
  mkdir -p "$src/build-libmd"
  touch "$src/build-libmd/config.h"
  for f in sha2 md5; do
    emcc $flags -I"$src/build-libmd" -I"$md/include" -c "$md/src/$f.c" -o "$src/build-libmd/$f.o"
  done
  emar rcs "$prefix/lib/libmd.a" "$src/build-libmd"/*.o
  cp "$md/include/sha2.h" "$md/include/md5.h" "$prefix/include/"
) &
others=$!
cmake_build sdl2 "$(folder libsdl2)" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF \
  -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF -DSDL_HIDAPI=OFF -DSDL_SENSOR=OFF -DSDL_POWER=OFF -DSDL_LOCALE=OFF \
  -DSDL_OPENGL=OFF -DSDL_OPENGLES=ON -DSDL_PTHREADS=OFF -DSDL_ATOMIC=OFF
cmake_build sdl2-image "$(folder libsdl2-image)" -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_BACKEND_STB=ON \
  -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_AVIF=OFF \
  -DSDL2IMAGE_BMP=OFF -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF \
  -DSDL2IMAGE_PNM=OFF -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_SVG=OFF -DSDL2IMAGE_TGA=OFF -DSDL2IMAGE_TIF=OFF \
  -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF -DSDL2IMAGE_INSTALL=ON
cmake_build sdl2-mixer "$(folder libsdl2-mixer)" -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_DEPS_SHARED=OFF \
  -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF \
  -DSDL2MIXER_MP3=OFF -DSDL2MIXER_OGG=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=OFF -DSDL2MIXER_WAVE=ON \
  -DSDL2MIXER_INSTALL=ON
wait "$others" || { echo "web: building FreeType, Box2D, fmt or libmd failed" >&2; exit 1; }
cmake_build sdl2-ttf "$(folder libsdl2-ttf)" -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_VENDORED=OFF \
  -DSDL2TTF_INSTALL=ON

# Header-only libraries, with their CMake packages.
cp -r /usr/include/glm /usr/include/nlohmann "$prefix/include/"
mkdir -p "$prefix/share/cmake"
cp -r /usr/share/cmake/glm /usr/share/cmake/nlohmann_json "$prefix/share/cmake/"

# The satellites install no pkg-config file when static: one each, as the game's build asks.
for lib in SDL2_ttf:freetype2 SDL2_image: SDL2_mixer:; do
  name=${lib%%:*} requires=${lib#*:}
  cat > "$prefix/lib/pkgconfig/$name.pc" <<PC
prefix=$prefix
Name: $name
Description: $name, static, for WebAssembly
Version: 2
Requires: sdl2 $requires
Libs: -L\${prefix}/lib -l$name
Cflags: -I\${prefix}/include/SDL2
PC
done
rm -rf "$src"
touch "$prefix/complete"
