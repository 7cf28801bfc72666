#!/usr/bin/env bash
# Builds SDL2 and libjpeg-turbo as static libraries for 64-bit Windows with Debian's mingw-w64 compilers, from
# Debian's own source packages, into the cache (build_cross_libraries in tools/build-steps.sh), and prints
# their prefix as its last line:
#   ${XDG_CACHE_HOME:-~/.cache}/quillomat/windows/deps-<versions>-<key>
#   tools/windows/build-dependencies.sh TOOLCHAIN_FILE
set -euo pipefail
# shellcheck source=tools/build-steps.sh
. "$(dirname "$0")/../build-steps.sh"
[ $# -eq 1 ] || fail "usage: $0 TOOLCHAIN_FILE"

compiler_identity=$(
  x86_64-w64-mingw32-gcc-posix --version | head -n 1
  x86_64-w64-mingw32-g++-posix --version | head -n 1
  x86_64-w64-mingw32-ld --version | head -n 1
  dpkg-query -W -f='${Version}\n' mingw-w64-x86-64-dev nasm
  cmake --version | head -n 1
)
configure_command=(cmake)
# Stack protectors in the libraries, as in the program (cmake/platform_windows.cmake).
hardening=-DCMAKE_C_FLAGS=-fstack-protector-strong

# SDL2 with only what the program uses: video with its window surface, events, threads and timers. No audio,
# game input, haptics, sensors, power, 3D interfaces, renderer back ends or windowless video drivers; no
# SDL2main (the program has its own main) and no test library.
sdl_options=("$hardening"
  -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_STATIC_PIC=OFF -DSDL_TEST=OFF -DSDL2_DISABLE_SDL2MAIN=ON
  -DSDL_AUDIO=OFF -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF -DSDL_HIDAPI=OFF -DSDL_SENSOR=OFF -DSDL_POWER=OFF
  -DSDL_LOCALE=OFF -DSDL_MISC=OFF -DSDL_FILESYSTEM=OFF -DSDL_RENDER=OFF
  -DSDL_OPENGL=OFF -DSDL_OPENGLES=OFF -DSDL_VULKAN=OFF -DSDL_DIRECTX=OFF -DSDL_RENDER_D3D=OFF
  -DSDL_WASAPI=OFF -DSDL_XINPUT=OFF -DSDL_VIRTUAL_JOYSTICK=OFF -DSDL_DUMMYVIDEO=OFF -DSDL_OFFSCREEN=OFF)

# libjpeg-turbo with its SIMD code (assembled by nasm) and the TurboJPEG interface, static only.
jpeg_options=("$hardening"
  -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=ON -DWITH_JAVA=OFF -DREQUIRE_SIMD=ON)

build_cross_libraries windows "$1"
