#!/usr/bin/env bash
# Builds libjpeg-turbo as a static WebAssembly library with Debian's emscripten, from Debian's own source
# package, into the cache (build_cross_libraries in tools/build-steps.sh), and prints its prefix as its last
# line. The page's program uses no SDL: the page's canvas is its window and the page's events its input.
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

# libjpeg-turbo with the TurboJPEG interface, static only, in plain C (WebAssembly has no SIMD code of its own
# here), and without what the program never calls and the build lets go: arithmetic coding, which baseline
# frames do not use. What the decompressor always links (colour quantizing among it) its build cannot leave
# out; TurboJPEG's functions for compressing and transforming the linker drops, as nothing calls them. It is
# built for size: its code in the page's program is 95 kB instead of 119, for about a tenth more time a
# frame (1.2 ms instead of 1.1 under Node.js, 48 frames decoded three times), a frame at most per display
# refresh.
# The sizes of size_t and unsigned long (4 bytes on wasm32) are given: emscripten's check would measure them
# by running a test program under Node.js, which cannot run what emscripten 3.1.6 makes (Node.js 20 fails on
# the option for WebAssembly threads emcmake adds, and without it on the fetch of the .wasm).
jpeg_options=(-DCMAKE_BUILD_TYPE=MinSizeRel -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=ON -DWITH_JAVA=OFF -DWITH_SIMD=OFF
  -DWITH_ARITH_DEC=OFF -DWITH_ARITH_ENC=OFF -DHAVE_SIZE_T=TRUE -DSIZE_T=4 -DHAVE_UNSIGNED_LONG=TRUE -DUNSIGNED_LONG=4)

build_cross_libraries web "$1"
