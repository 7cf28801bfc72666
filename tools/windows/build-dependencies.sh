#!/usr/bin/env bash
# Builds SDL2 and libjpeg-turbo as static libraries for 64-bit Windows from Debian's own source packages, at
# the versions pinned in tools/debian-sources.sh for this Debian release, and installs both, with their CMake
# packages, into one prefix in the cache:
#   ${XDG_CACHE_HOME:-~/.cache}/quillomat/windows/deps-<versions>-<key>
# The key covers the versions, the cross compilers, this script and the toolchain file (how the sources are
# fetched changes nothing that is built), so a prefix that exists is reused as it is and anything that would
# change the libraries makes a new one. Prints the prefix as its last line.
#   tools/windows/build-dependencies.sh TOOLCHAIN_FILE
set -euo pipefail

toolchain_file=$(realpath "$1")
jobs=${QUILLOMAT_JOBS:-2}

. "$(dirname "$0")/../debian-sources.sh"
check_pin libsdl2 "$sdl_version"
check_pin libjpeg-turbo "$jpeg_version"

compiler_identity=$(
  x86_64-w64-mingw32-gcc-posix --version | head -n 1
  x86_64-w64-mingw32-g++-posix --version | head -n 1
  x86_64-w64-mingw32-ld --version | head -n 1
  dpkg-query -W -f='${Version}\n' mingw-w64-x86-64-dev nasm
  cmake --version | head -n 1
)
key=$(printf '%s\n' "$sdl_version" "$jpeg_version" "$compiler_identity" |
  cat - "$0" "$toolchain_file" | sha256sum | cut -c 1-16)
cache_root=${XDG_CACHE_HOME:-$HOME/.cache}/quillomat/windows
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

cross_configure() {
  local source_dir=$1 build_dir=$2
  shift 2
  cmake -S "$source_dir" -B "$build_dir" -G "Unix Makefiles" -DCMAKE_TOOLCHAIN_FILE="$toolchain_file" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCMAKE_C_FLAGS="-fstack-protector-strong" "$@" > "$build_dir.configure.log" 2>&1 || {
    tail -n 40 "$build_dir.configure.log" >&2
    echo "build-dependencies: configuring $source_dir failed" >&2
    exit 1
  }
}

cross_build() {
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

# SDL2 with only what the program uses: video with its window surface, events, threads and timers. No audio,
# game input, haptics, sensors, power, 3D interfaces, renderer back ends or windowless video drivers; no
# SDL2main (the program has its own main) and no test library.
cross_configure "$sdl_source" "$work/sdl-build" \
  -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_STATIC_PIC=OFF -DSDL_TEST=OFF -DSDL2_DISABLE_SDL2MAIN=ON \
  -DSDL_AUDIO=OFF -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF -DSDL_HIDAPI=OFF -DSDL_SENSOR=OFF -DSDL_POWER=OFF \
  -DSDL_LOCALE=OFF -DSDL_MISC=OFF -DSDL_FILESYSTEM=OFF -DSDL_RENDER=OFF \
  -DSDL_OPENGL=OFF -DSDL_OPENGLES=OFF -DSDL_VULKAN=OFF -DSDL_DIRECTX=OFF -DSDL_RENDER_D3D=OFF \
  -DSDL_WASAPI=OFF -DSDL_XINPUT=OFF -DSDL_VIRTUAL_JOYSTICK=OFF -DSDL_DUMMYVIDEO=OFF -DSDL_OFFSCREEN=OFF
cross_build "$work/sdl-build"

# libjpeg-turbo with its SIMD code (assembled by nasm) and the TurboJPEG interface, static only.
cross_configure "$jpeg_source" "$work/jpeg-build" \
  -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=ON -DWITH_JAVA=OFF -DREQUIRE_SIMD=ON
cross_build "$work/jpeg-build"

for config in "$prefix/lib/cmake/SDL2/SDL2Config.cmake" "$prefix/lib/cmake/libjpeg-turbo/libjpeg-turboConfig.cmake"; do
  [ -f "$config" ] || {
    echo "build-dependencies: the build installed no $config" >&2
    exit 1
  }
done
touch "$prefix/.complete"
echo "build-dependencies: done in $((SECONDS - started)) s" >&2
echo "$prefix"
