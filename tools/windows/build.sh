#!/usr/bin/env bash
# Builds the 64-bit Windows program on Debian 12 or 13, proves it under Wine, and packs it. One command:
#   bash tools/windows/build.sh
# It installs what is missing (the mingw-w64 cross compilers, nasm, Wine, Xvfb, NSIS, CMake), builds static
# SDL2 and libjpeg-turbo for Windows from Debian's source packages into a cache (a second run reuses them),
# builds build-windows/quillomat.exe, runs its tests under Wine (ctest), and makes
#   build-windows/quillomat-<version>-win64.exe   the installer
#   build-windows/quillomat-<version>-win64.zip   the program alone
# then checks under Wine that the installer installs silently, the installed program starts, and the
# uninstaller removes it. QUILLOMAT_JOBS sets the parallel jobs (default 2).
set -euo pipefail

# shellcheck source=tools/build-steps.sh
. "$(dirname "$0")/../build-steps.sh"
cd "$build_steps_dir/.."
me="windows build"
jobs=$(job_count 2)
build="build-windows"
toolchain=cmake/toolchains/x86_64-w64-mingw32.cmake
configure_command=(cmake)

require_debian

step "installing what is missing"
bash tools/install-missing.sh "${windows_build_packages[@]}"

step "source packages"
enable_source_packages

step "SDL2 and libjpeg-turbo for Windows"
dependencies=$(QUILLOMAT_JOBS=$jobs bash tools/windows/build-dependencies.sh "$toolchain" | tail -n 1)

step "configuring quillomat.exe"
# The tests run the smoke driver built next; the driver takes the caption from this configured build.
driver=$PWD/$build/smoke-driver/quillomat-wine-smoke
configure_cross_build "$build" "$toolchain" "$dependencies" -DQUILLOMAT_WINE_SMOKE_DRIVER="$driver"
version=$(built_version "$build")

step "the Wine smoke driver, for this host"
cmake -S tests/windows/driver -B "$build/smoke-driver" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQUILLOMAT_PROGRAM_BUILD="$PWD/$build" > /dev/null
cmake --build "$build/smoke-driver" -j "$jobs" > /dev/null

step "quillomat.exe"
cmake --build "$build" -j "$jobs"

step "tests under Wine"
ctest --test-dir "$build" --output-on-failure

step "packages"
(cd "$build" && logged cpack.log "cpack failed; its whole log is $build/cpack.log" cpack -C Release)
installer=$build/quillomat-$version-win64.exe
zip=$build/quillomat-$version-win64.zip
for package in "$installer" "$zip"; do
  [ -f "$package" ] || fail "cpack made no $package"
done

step "the installer under Wine"
"$driver" installer "$installer" assets/frames "$build/tests/windows/wine-prefix"

step "done"
ls -l "$build/quillomat.exe" "$installer" "$zip"
