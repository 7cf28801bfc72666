#!/usr/bin/env bash
# Installs those of the Debian packages named that are not installed yet, through sudo when not root.
#   tools/install-missing.sh PACKAGE...
set -euo pipefail

missing=()
for p in "$@"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q '^install ok installed$' || missing+=("$p")
done
[ ${#missing[@]} -gt 0 ] || exit 0
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
# Other installs may hold the package manager's lock for a while: wait for it rather than fail.
apt_get=(apt-get -o DPkg::Lock::Timeout=900)
"${sudo[@]}" "${apt_get[@]}" update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" "${apt_get[@]}" install -y -qq --no-install-recommends "${missing[@]}"
