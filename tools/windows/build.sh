#!/usr/bin/env bash
# Builds the 64-bit Windows program on Debian 12 or 13, proves it under Wine, and packs it. One command:
#   bash tools/windows/build.sh
# It installs what is missing (the mingw-w64 cross compilers, nasm, Wine, Xvfb, NSIS, CMake), builds static
# SDL2 and libjpeg-turbo for Windows from Debian's source packages into a cache (a second run reuses them),
# builds build-windows/quillomat.exe, runs its tests under Wine (ctest), and makes
#   build-windows/quillomat-1.0.0-win64.exe   the installer
#   build-windows/quillomat-1.0.0-win64.zip   the program alone
# then checks under Wine that the installer installs silently, the installed program starts, and the
# uninstaller removes it. QUILLOMAT_JOBS sets the parallel jobs (default 2).
set -euo pipefail

cd "$(dirname "$0")/../.."
started=$SECONDS
jobs=${QUILLOMAT_JOBS:-2}
build=build-windows
toolchain=cmake/toolchains/x86_64-w64-mingw32.cmake

step() { echo "== windows build, $((SECONDS - started)) s: $*"; }

. /etc/os-release
case "${ID:-}:${VERSION_CODENAME:-}" in
  debian:bookworm | debian:trixie) ;;
  *)
    echo "build.sh: needs Debian 12 (bookworm) or 13 (trixie), not ${PRETTY_NAME:-this system}" >&2
    exit 1
    ;;
esac

step "installing what is missing"
bash tools/install-missing.sh \
  gcc-mingw-w64-x86-64-posix g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 mingw-w64-x86-64-dev \
  nasm cmake make pkg-config dpkg-dev g++ wine wine64 xvfb nsis libx11-dev libxtst-dev libturbojpeg0-dev

step "source packages"
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
"${sudo[@]}" bash tools/enable-deb-src.sh

step "SDL2 and libjpeg-turbo for Windows"
dependencies=$(QUILLOMAT_JOBS=$jobs bash tools/windows/build-dependencies.sh "$toolchain" | tail -n 1)

step "the Wine smoke driver, for this host"
cmake -S tests/windows/driver -B "$build/smoke-driver" -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
cmake --build "$build/smoke-driver" -j "$jobs" > /dev/null
driver=$PWD/$build/smoke-driver/quillomat-wine-smoke

step "quillomat.exe"
cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_FIND_ROOT_PATH="$dependencies" \
  -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON -DQUILLOMAT_WINE_SMOKE_DRIVER="$driver" > /dev/null
cmake --build "$build" -j "$jobs"

step "tests under Wine"
ctest --test-dir "$build" --output-on-failure

step "packages"
(cd "$build" && cpack -C Release > cpack.log 2>&1) || {
  cat "$build/cpack.log" >&2
  exit 1
}
installer=$build/quillomat-1.0.0-win64.exe
zip=$build/quillomat-1.0.0-win64.zip
for package in "$installer" "$zip"; do
  [ -f "$package" ] || {
    echo "build.sh: cpack made no $package" >&2
    exit 1
  }
done

step "the installer under Wine"
"$driver" installer "$installer" assets/frames "$build/tests/windows/wine-prefix"

step "done"
ls -l "$build/quillomat.exe" "$installer" "$zip"
