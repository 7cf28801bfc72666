#!/usr/bin/env bash
# Makes `apt-get source` work: when no deb-src entry is enabled yet, adds one for each Debian archive entry of
# the machine, written in the same form as the machine's own apt source (a deb822 debian.sources file, or
# one-line entries in sources.list), with the same mirrors, suites, components and signing keys, then updates
# the package lists. Runs as root.
set -euo pipefail
# shellcheck source=tools/build-steps.sh
. "$(dirname "$0")/build-steps.sh"

sources_dir=/etc/apt/sources.list.d
deb822_source=$sources_dir/debian.sources
one_line_source=/etc/apt/sources.list

deb_src_enabled() {
  local file
  for file in "$one_line_source" "$sources_dir"/*.list; do
    [ -f "$file" ] && grep -Eq '^[[:space:]]*deb-src[[:space:]]' "$file" && return 0
  done
  for file in "$sources_dir"/*.sources; do
    [ -f "$file" ] || continue
    # A stanza whose Types name deb-src and that is not switched off.
    awk 'BEGIN { RS = ""; IGNORECASE = 1; found = 0 }
         /(^|\n)Types:[^\n]*deb-src/ && !/(^|\n)Enabled:[[:space:]]*no/ { found = 1 }
         END { exit found ? 0 : 1 }' "$file" && return 0
  done
  return 1
}

if deb_src_enabled; then
  # Already there; only make sure the source lists have been fetched.
  apt-cache showsrc dpkg 2>/dev/null | grep -q '^Package:' || "${apt_get[@]}" -qq update
  exit 0
fi

if [ -f "$deb822_source" ]; then
  target=$sources_dir/quillomat-deb-src.sources
  # Every enabled stanza that lists binary packages, again with Types: deb-src.
  awk 'BEGIN { RS = ""; ORS = "\n\n" }
       /(^|\n)Types:[^\n]*(^|[[:space:]])deb([[:space:]]|\n|$)/ && !/(^|\n)Enabled:[[:space:]]*no/ {
         sub(/(^|\n)Types:[^\n]*/, "\nTypes: deb-src"); sub(/^\n/, ""); print }' "$deb822_source" > "$target.new"
elif [ -f "$one_line_source" ] && grep -Eq '^[[:space:]]*deb[[:space:]]' "$one_line_source"; then
  target=$sources_dir/quillomat-deb-src.list
  sed -nE 's/^[[:space:]]*deb([[:space:]])/deb-src\1/p' "$one_line_source" > "$target.new"
else
  fail "found neither $deb822_source nor deb entries in $one_line_source;" \
    "add a deb-src entry for Debian's archive by hand"
fi
if [ ! -s "$target.new" ]; then
  rm -f "$target.new"
  fail "no enabled Debian entry to copy as deb-src"
fi
mv "$target.new" "$target"
echo "$me: added $target"
"${apt_get[@]}" -qq update
