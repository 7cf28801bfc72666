#!/usr/bin/env bash
# Soaks the program: ten minutes (or the seconds given) of random real input on a private X server, its memory
# and processor use sampled every second, then Escape must end it. Writes the samples, a plot and a summary:
#   docs/soak.csv, docs/soak.png, and the figures on standard output.
#   tools/soak/run-soak.sh [SECONDS]
# It builds in build/ (or the folder in QUILLOMAT_BUILD_DIR).
# Needs what `tools/setup.sh test` installs, and gnuplot (Debian package gnuplot-nox) for the plot.
set -euo pipefail

seconds=${1:-600}
cd "$(dirname "$0")/../.."
command -v gnuplot > /dev/null || {
  echo "run-soak: gnuplot is missing (apt-get install gnuplot-nox)" >&2
  exit 1
}

build=${QUILLOMAT_BUILD_DIR:-build}
cmake -S . -B "$build" -DBUILD_TESTING=ON > /dev/null
cmake --build "$build" -j 2 --target quillomat quillomat-soak > /dev/null
mkdir -p docs
"$build/tools/soak/quillomat-soak" "$build/quillomat" "$seconds" docs/soak.csv 2> >(grep -v '^_XSERVTrans' >&2)

gnuplot <<'PLOT'
set terminal pngcairo size 900,480 font ",10"
set output "docs/soak.png"
set title "Quillomat under random input: memory and processor use, sampled each second"
set xlabel "seconds"
set ylabel "resident memory (MiB)"
set y2label "processor (% of one core)"
set yrange [0:*]
set y2range [0:*]
set ytics nomirror
set y2tics
set key top left
plot "docs/soak.csv" using 1:($2/1024) axes x1y1 with lines lw 2 title "resident memory", \
     "docs/soak.csv" using 1:3 axes x1y2 with lines title "processor"
PLOT

# Memory after the first minute of warm-up against the end, and processor use over the whole run.
awk '!/^#/ {
  n++; t[n] = $1; rss[n] = $2; cpu_sum += $3; if ($3 > cpu_max) cpu_max = $3
  if ($1 == 60) warm = $2
  if (n == 1 || $2 > rss_max) rss_max = $2
} END {
  if (!warm) warm = rss[1]
  printf "samples %d; resident memory at %d s %.1f MiB, at 60 s %.1f MiB, at the end %.1f MiB, highest %.1f MiB\n", n, t[1], rss[1] / 1024, warm / 1024, rss[n] / 1024, rss_max / 1024
  printf "processor: mean %.2f%% of one core, highest %.1f%%\n", cpu_sum / n, cpu_max
}' docs/soak.csv
