#!/usr/bin/env bash
# Measures the web build in Chromium and writes docs/web-performance.md: page weight, the first picture of the
# page and when the program runs, served at full speed and over a network slowed as a phone's, and CPU and
# memory, beside the same frames as an animated WebP and a plain JavaScript player, in a real window on a
# private Xvfb. Run on demand (about 8 minutes), not in CI:
#   bash bench/web/run-web-benchmark.sh [--site DIR] [--out FILE] [--rounds N] [--seconds S] [--starts N]
# The page comes from DIR (default build-web, made by tools/web/build.sh); the document goes to FILE (default
# docs/web-performance.md). --rounds 0 leaves out the CPU part.
set -euo pipefail
cd "$(dirname "$0")/../.."

# As run, for the document.
command="bash bench/web/run-web-benchmark.sh${*:+ $*}"
site=build-web
arguments=("$@")
for ((i = 0; i < ${#arguments[@]}; i++)); do
  if [ "${arguments[i]}" = --site ]; then site=${arguments[i + 1]:-}; fi
done
for file in index.html quillomat.js quillomat.wasm-gzip; do
  if [ ! -f "$site/$file" ]; then
    echo "run-web-benchmark: $site/$file is missing: build the web page first (bash tools/web/build.sh)" >&2
    exit 1
  fi
done

bash tools/install-missing.sh chromium webp libjpeg-turbo-progs xvfb xauth gzip
# Node and npm: Debian's packages where none is installed (a Node from elsewhere brings its own npm, and
# Debian's npm package would conflict with it).
command -v node > /dev/null || bash tools/install-missing.sh nodejs
command -v npm > /dev/null || bash tools/install-missing.sh npm

# The measuring scripts run beside the node_modules that `npm ci` installs from the browser tests' lock file.
work=build/web-bench
mkdir -p "$work/lib" "$work/fixtures"
cp tests/web/package.json tests/web/package-lock.json "$work/"
cp tests/web/lib/*.mjs "$work/lib/"
cp bench/web/*.mjs "$work/"
cp bench/web/fixtures/*.html "$work/fixtures/"
if ! cmp -s tests/web/package-lock.json "$work/node_modules/.package-lock.json.source" 2> /dev/null; then
  npm ci --prefix "$work" --ignore-scripts --no-audit --no-fund
  cp tests/web/package-lock.json "$work/node_modules/.package-lock.json.source"
fi

echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
# A screen wider than the window, so that the X pointer at its centre lies outside the page. The options
# given come last: a --site or --out among them stands (the last of a name counts).
exec xvfb-run -a -s "-screen 0 1920x1080x24 -nolisten tcp" \
  node "$work/measure-web.mjs" --site "$site" --frames assets/frames --work "$work/site" \
  --out docs/web-performance.md --command "$command" "$@"
