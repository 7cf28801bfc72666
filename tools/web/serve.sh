#!/usr/bin/env bash
# Serves the web build, build-web/, on this machine only, for a browser here:
#   bash tools/web/serve.sh [PORT]   (default 8000)
# Any static web server does as well; the page needs nothing but its four files.
set -euo pipefail

cd "$(dirname "$0")/../.."
port=${1:-8000}
case "$port" in
  '' | *[!0-9]*)
    echo "serve.sh: the port must be a number, not '$port'" >&2
    exit 1
    ;;
esac
[ -f build-web/index.html ] || {
  echo "serve.sh: no build-web/index.html; build it first with: bash tools/web/build.sh" >&2
  exit 1
}
command -v python3 > /dev/null || bash tools/install-missing.sh python3
echo "serve.sh: open http://127.0.0.1:$port/ (Ctrl-C stops)"
exec python3 -m http.server "$port" --bind 127.0.0.1 --directory build-web
