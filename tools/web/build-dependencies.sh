#!/usr/bin/env bash
# Builds SDL2 and libjpeg-turbo as static WebAssembly libraries with Debian's emscripten, from Debian's own
# source packages, into the cache (build_cross_libraries in tools/build-steps.sh), and prints their prefix as
# its last line:
#   ${XDG_CACHE_HOME:-~/.cache}/quillomat/web/deps-<versions>-<key>
#   tools/web/build-dependencies.sh TOOLCHAIN_FILE
set -euo pipefail
# shellcheck source=tools/build-steps.sh
. "$(dirname "$0")/../build-steps.sh"
[ $# -eq 1 ] || fail "usage: $0 TOOLCHAIN_FILE"

# emcc's JavaScript optimiser runs when libjpeg-turbo's own programs are linked.
use_debian_node_modules
compiler_identity=$(
  emcc --version | head -n 1
  dpkg-query -W -f='${Version}\n' emscripten
  cmake --version | head -n 1
)
configure_command=(emcmake cmake)

# SDL2 with only what the program uses: video with its window surface, events and timers. No threads (a page
# without cross-origin isolation has none), audio, game input, haptics, sensors, power, renderers, OpenGL or
# windowless video drivers; no SDL2main and no test library. SDL_LEAN_AND_MEAN leaves out SDL's blitters
# between formats, RLE and YUV: every blit the program makes is between surfaces of one format (a plain
# copy), any other still works through SDL's generic blitter, and the module is about 220 KB smaller: bytes
# the page downloads and hands to the compiler before its first picture.
sdl_options=(-DCMAKE_C_FLAGS=-DSDL_LEAN_AND_MEAN=1
  -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_STATIC_PIC=OFF -DSDL_TEST=OFF -DSDL2_DISABLE_SDL2MAIN=ON
  -DSDL_THREADS=OFF -DSDL_PTHREADS=OFF -DSDL_CCACHE=OFF
  -DSDL_AUDIO=OFF -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF -DSDL_HIDAPI=OFF -DSDL_SENSOR=OFF -DSDL_POWER=OFF
  -DSDL_LOCALE=OFF -DSDL_MISC=OFF -DSDL_FILESYSTEM=OFF -DSDL_RENDER=OFF -DSDL_OPENGL=OFF -DSDL_OPENGLES=OFF
  -DSDL_VIRTUAL_JOYSTICK=OFF -DSDL_DUMMYVIDEO=OFF -DSDL_OFFSCREEN=OFF -DSDL_DISKAUDIO=OFF -DSDL_DUMMYAUDIO=OFF)

# libjpeg-turbo with the TurboJPEG interface, static only, in plain C (WebAssembly has no SIMD code of its own here).
# The sizes of size_t and unsigned long (4 bytes on wasm32) are given: emscripten's check would measure them
# by running a test program under Node.js, which cannot run what emscripten 3.1.6 makes (Node.js 20 fails on
# the option for WebAssembly threads emcmake adds, and without it on the fetch of the .wasm).
jpeg_options=(-DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=ON -DWITH_JAVA=OFF -DWITH_SIMD=OFF
  -DHAVE_SIZE_T=TRUE -DSIZE_T=4 -DHAVE_UNSIGNED_LONG=TRUE -DUNSIGNED_LONG=4)

build_cross_libraries web "$1"
