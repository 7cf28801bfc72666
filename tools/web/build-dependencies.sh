#!/usr/bin/env bash
# Builds SDL2 and libjpeg-turbo as static WebAssembly libraries with Debian's emscripten, from Debian's own
# source packages at the versions pinned in tools/debian-sources.sh for this Debian release, and installs
# both, with their CMake packages, into one prefix in the cache:
#   ${XDG_CACHE_HOME:-~/.cache}/quillomat/web/deps-<versions>-<key>
# The key covers the versions, emcc, CMake, this script and the toolchain file (how the sources are fetched
# changes nothing that is built), so a prefix that exists is reused as it is and anything that would change
# the libraries makes a new one. Prints the prefix as its last line.
#   tools/web/build-dependencies.sh TOOLCHAIN_FILE
set -euo pipefail

toolchain_file=$(realpath "$1")
jobs=${QUILLOMAT_JOBS:-2}
# emcc's JavaScript optimiser, which runs when libjpeg-turbo's own programs are linked, needs acorn from
# Debian's Node.js module folder, where a Node.js from elsewhere does not look.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

. "$(dirname "$0")/../debian-sources.sh"
check_pin libsdl2 "$sdl_version"
check_pin libjpeg-turbo "$jpeg_version"

compiler_identity=$(
  emcc --version | head -n 1
  dpkg-query -W -f='${Version}\n' emscripten
  cmake --version | head -n 1
)
key=$(printf '%s\n' "$sdl_version" "$jpeg_version" "$compiler_identity" |
  cat - "$0" "$toolchain_file" | sha256sum | cut -c 1-16)
cache_root=${XDG_CACHE_HOME:-$HOME/.cache}/quillomat/web
safe_versions=$(printf 'sdl%s-jpeg%s' "${sdl_version}" "${jpeg_version#*:}" | tr -c 'A-Za-z0-9.+-' '_')
prefix=$cache_root/deps-$safe_versions-$key
if [ -f "$prefix/.complete" ]; then
  echo "build-dependencies: using $prefix" >&2
  echo "$prefix"
  exit 0
fi

mkdir -p "$cache_root"
work=$(mktemp -d "$cache_root/work.XXXXXX")
trap 'rm -rf "$work"' EXIT
rm -rf "$prefix"
mkdir -p "$prefix"

wasm_configure() {
  local source_dir=$1 build_dir=$2
  shift 2
  emcmake cmake -S "$source_dir" -B "$build_dir" -G "Unix Makefiles" -DCMAKE_TOOLCHAIN_FILE="$toolchain_file" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" "$@" > "$build_dir.configure.log" 2>&1 || {
    tail -n 40 "$build_dir.configure.log" >&2
    echo "build-dependencies: configuring $source_dir failed" >&2
    exit 1
  }
}

wasm_build() {
  local build_dir=$1
  shift
  { cmake --build "$build_dir" -j "$jobs" "$@" && cmake --install "$build_dir"; } > "$build_dir.build.log" 2>&1 || {
    tail -n 40 "$build_dir.build.log" >&2
    echo "build-dependencies: building $build_dir failed" >&2
    exit 1
  }
}

started=$SECONDS
echo "build-dependencies: building SDL2 $sdl_version and libjpeg-turbo $jpeg_version into $prefix" >&2
sdl_source=$(fetch_source "$work" libsdl2 "$sdl_version")
jpeg_source=$(fetch_source "$work" libjpeg-turbo "$jpeg_version")

# SDL2 with only what the program uses: video with its window surface, events and timers. No threads (a page
# without cross-origin isolation has none), audio, game input, haptics, sensors, power, renderers, OpenGL or
# windowless video drivers; no SDL2main and no test library. SDL_LEAN_AND_MEAN leaves out SDL's blitters
# between formats, RLE and YUV: every blit the program makes is between surfaces of one format (a plain
# copy), any other still works through SDL's generic blitter, and the module is about 220 KB smaller: bytes
# the page downloads and hands to the compiler before its first picture.
wasm_configure "$sdl_source" "$work/sdl-build" -DCMAKE_C_FLAGS=-DSDL_LEAN_AND_MEAN=1 \
  -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_STATIC_PIC=OFF -DSDL_TEST=OFF -DSDL2_DISABLE_SDL2MAIN=ON \
  -DSDL_THREADS=OFF -DSDL_PTHREADS=OFF -DSDL_CCACHE=OFF \
  -DSDL_AUDIO=OFF -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF -DSDL_HIDAPI=OFF -DSDL_SENSOR=OFF -DSDL_POWER=OFF \
  -DSDL_LOCALE=OFF -DSDL_MISC=OFF -DSDL_FILESYSTEM=OFF -DSDL_RENDER=OFF -DSDL_OPENGL=OFF -DSDL_OPENGLES=OFF \
  -DSDL_VIRTUAL_JOYSTICK=OFF -DSDL_DUMMYVIDEO=OFF -DSDL_OFFSCREEN=OFF -DSDL_DISKAUDIO=OFF -DSDL_DUMMYAUDIO=OFF
wasm_build "$work/sdl-build"

# libjpeg-turbo with the TurboJPEG interface, static only, in plain C (WebAssembly has no SIMD code of its own here).
# The sizes of size_t and unsigned long (4 bytes on wasm32) are given: emscripten's check would measure them
# by running a test program under Node.js, which cannot run what emscripten 3.1.6 makes (Node.js 20 fails on
# the option for WebAssembly threads emcmake adds, and without it on the fetch of the .wasm).
wasm_configure "$jpeg_source" "$work/jpeg-build" \
  -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=ON -DWITH_JAVA=OFF -DWITH_SIMD=OFF \
  -DHAVE_SIZE_T=TRUE -DSIZE_T=4 -DHAVE_UNSIGNED_LONG=TRUE -DUNSIGNED_LONG=4
wasm_build "$work/jpeg-build"

for config in "$prefix/lib/cmake/SDL2/SDL2Config.cmake" "$prefix/lib/cmake/libjpeg-turbo/libjpeg-turboConfig.cmake"; do
  [ -f "$config" ] || {
    echo "build-dependencies: the build installed no $config" >&2
    exit 1
  }
done
touch "$prefix/.complete"
echo "build-dependencies: done in $((SECONDS - started)) s" >&2
echo "$prefix"
