#!/usr/bin/env bash
# Measures Quillomat beside ImageMagick animate, ffplay, mpv and feh under a private Xvfb, then the Wayland
# section: the program on X and as a Wayland client of weston and of sway nested in Xvfb, beside the program
# as it was before its own Wayland window and mpv's wl_shm output. Writes docs/performance.md and
# docs/performance-intervals.png. Run on demand (about 16 minutes; the X section alone 9, the Wayland section
# alone 8), not in CI:
#   bash bench/run-benchmark.sh [--rounds N] [--only NAME] [--wayland-only | --x-only] [--wayland-rounds N]
# It installs what it needs with apt-get (through sudo when not root) and builds the program in build/, and
# the program before its own Wayland window (commit QUILLOMAT_BENCH_BEFORE, by default the last one that
# drew it through SDL's Wayland driver) in build/bench/before-COMMIT/ from git's copy of that commit.
set -euo pipefail
# shellcheck source=tools/build-steps.sh
. "$(dirname "$0")/../tools/build-steps.sh"
cd "$build_steps_dir/.."

before_commit=${QUILLOMAT_BENCH_BEFORE:-9376613ec363cfa5724e828acf936cb80b3bc995}
wayland=yes
for argument in "$@"; do
  [ "$argument" != --x-only ] || wayland=no
done

packages=("${linux_build_packages[@]}" xvfb libxext-dev libxtst-dev imagemagick ffmpeg mpv feh
  python3 python3-numpy python3-pil python3-matplotlib)
[ $wayland = no ] || packages+=("${linux_run_packages[@]}" weston sway)
bash tools/install-missing.sh "${packages[@]}"

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j 2 --target quillomat
mkdir -p build/bench
cc -O2 -std=c11 -Wall -Wextra -Wpedantic -o build/bench/window_watch bench/window_watch.c -lX11 -lXext -lXtst
cc -O2 -std=c11 -Wall -Wextra -Wpedantic -shared -fPIC -o build/bench/malloc_count.so bench/malloc_count.c

before=()
if [ $wayland = yes ]; then
  case "$before_commit" in
    *[!0-9a-f]* | '') fail "QUILLOMAT_BENCH_BEFORE must be a commit id in hex, not '$before_commit'" ;;
  esac
  if git cat-file -e "$before_commit^{commit}" 2> /dev/null; then
    folder=build/bench/before-$before_commit
    if [ ! -x "$folder/build/quillomat" ]; then
      step "building the program as of ${before_commit:0:7} in $folder"
      rm -rf "$folder"
      mkdir -p "$folder/source"
      git archive "$before_commit" | tar -x -C "$folder/source"
      cmake -S "$folder/source" -B "$folder/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF > /dev/null
      cmake --build "$folder/build" -j 2 --target quillomat
    fi
    before=(--before "$folder/build/quillomat" --before-name "${before_commit:0:7}")
  else
    echo "$me: commit $before_commit is not in this repository: the program before its own Wayland window is not measured" >&2
  fi
fi

echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
# Debian's own interpreter, which the python3-* packages above belong to.
exec /usr/bin/python3 -B bench/compare_players.py --program build/quillomat --watcher build/bench/window_watch \
  --malloc-counter build/bench/malloc_count.so \
  --frames assets/frames --out docs --raw build/bench "${before[@]}" "$@"
