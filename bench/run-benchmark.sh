#!/usr/bin/env bash
# Measures Quillomat beside ImageMagick animate, ffplay, mpv and feh under a private Xvfb and writes
# docs/performance.md and docs/performance-intervals.png. Run on demand (about 7 minutes), not in CI:
#   bash bench/run-benchmark.sh [--rounds N] [--only NAME]
# It installs what it needs with apt-get (through sudo when not root) and builds the program in build/.
set -euo pipefail
# shellcheck source=tools/build-steps.sh
. "$(dirname "$0")/../tools/build-steps.sh"
cd "$build_steps_dir/.."

packages=("${linux_build_packages[@]}" xvfb libxext-dev libxtst-dev imagemagick ffmpeg mpv feh
  python3 python3-numpy python3-pil python3-matplotlib)
bash tools/install-missing.sh "${packages[@]}"

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j 2 --target quillomat
mkdir -p build/bench
cc -O2 -std=c11 -Wall -Wextra -Wpedantic -o build/bench/window_watch bench/window_watch.c -lX11 -lXext -lXtst
cc -O2 -std=c11 -Wall -Wextra -Wpedantic -shared -fPIC -o build/bench/malloc_count.so bench/malloc_count.c

echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
# Debian's own interpreter, which the python3-* packages above belong to.
exec /usr/bin/python3 -B bench/compare_players.py --program build/quillomat --watcher build/bench/window_watch \
  --malloc-counter build/bench/malloc_count.so \
  --frames assets/frames --out docs --raw build/bench "$@"
