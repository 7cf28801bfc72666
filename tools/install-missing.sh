#!/usr/bin/env bash
# Installs those of the Debian packages named that are not installed yet: as root directly, otherwise through
# sudo. Without sudo, or when sudo would have to ask for a password with no terminal to ask on, or when it is
# refused, it names the missing packages and the command for root to run, and fails.
#   tools/install-missing.sh PACKAGE...
set -euo pipefail
# shellcheck source=tools/build-steps.sh
. "$(dirname "$0")/build-steps.sh"

missing=()
for p in "$@"; do
  dpkg-query -W -f='${Status}' "$p" 2> /dev/null | grep -q '^install ok installed$' || missing+=("$p")
done
[ ${#missing[@]} -gt 0 ] || exit 0

if ! become_root "sudo is needed to install: ${missing[*]}"; then
  echo "$me: $root_problem. These packages are missing: ${missing[*]}" >&2
  echo "$me: ask an administrator to run, as root:" >&2
  echo "    apt-get update && apt-get install --no-install-recommends ${missing[*]}" >&2
  exit 1
fi
# sudo drops DEBIAN_FRONTEND from the environment, so it is set on the far side through env.
"${as_root[@]}" "${apt_get[@]}" update -qq
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive "${apt_get[@]}" install -y -qq --no-install-recommends "${missing[@]}"
