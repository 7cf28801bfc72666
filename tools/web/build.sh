#!/usr/bin/env bash
# Builds the program for a web page on Debian 12 or 13, with Debian's emscripten, and tests it in a browser.
# One command:
#   bash tools/web/build.sh
# It installs what is missing (emscripten, Node.js, CMake, esbuild, the browsers the tests drive, djpeg),
# builds a static libjpeg-turbo for WebAssembly from Debian's source package into a cache (a second run reuses
# it), builds into build-web/
#   index.html           the page to host
#   quillomat.js         the program's loader, which the page runs
#   quillomat.wasm-gzip  the program, with the frames inside, compressed: what the page fetches
#   quillomat.wasm       the same program as it is, for a browser that cannot unpack the other
#   quillomat.html       the page, the loader and the compressed program in one file, which also runs opened
#                        from disk
# runs the browser tests (ctest) and prints the files' sizes, as they are and compressed.
# QUILLOMAT_JOBS sets the parallel jobs (default 2).
set -euo pipefail

# shellcheck source=tools/build-steps.sh
. "$(dirname "$0")/../build-steps.sh"
cd "$build_steps_dir/.."
me="web build"
jobs=$(job_count 2)
build="build-web"
toolchain=cmake/toolchains/wasm32-emscripten.cmake
configure_command=(emcmake cmake)

require_debian

step "installing what is missing"
packages=("${web_build_packages[@]}" "${web_test_packages[@]}")
# The browser tests' driver comes from npm; a Node.js that brings its own npm needs no other.
command -v npm > /dev/null || packages+=(npm)
bash tools/install-missing.sh "${packages[@]}"

use_debian_node_modules
# emcc builds its system libraries into its cache on first use; Debian keeps that cache under /usr, which only
# root can write to.
if [ -z "${EM_CACHE:-}" ] && [ ! -w "$(em-config CACHE)" ]; then
  export EM_CACHE=${XDG_CACHE_HOME:-$HOME/.cache}/quillomat/web/emscripten-cache
fi

step "source packages"
enable_source_packages

step "libjpeg-turbo for WebAssembly"
dependencies=$(QUILLOMAT_JOBS=$jobs bash tools/web/build-dependencies.sh "$toolchain" | tail -n 1)

step "quillomat.wasm"
configure_cross_build "$build" "$toolchain" "$dependencies"
cmake --build "$build" -j "$jobs"

step "tests in a browser"
ctest --test-dir "$build" --output-on-failure

step "done"
printf '%-20s %10s %10s\n' file bytes gzip-9
for file in index.html quillomat.js quillomat.wasm-gzip quillomat.wasm quillomat.html; do
  [ -f "$build/$file" ] || fail "the build made no $build/$file"
  printf '%-20s %10d %10d\n' "$file" "$(stat -c %s "$build/$file")" "$(gzip -9 -c "$build/$file" | wc -c)"
done
