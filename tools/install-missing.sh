#!/usr/bin/env bash
# Installs those of the Debian packages named that are not installed yet: as root directly, otherwise through
# sudo. Without sudo, or when sudo would have to ask for a password with no terminal to ask on, or when it is
# refused, it names the missing packages and the command for root to run, and fails.
#   tools/install-missing.sh PACKAGE...
set -euo pipefail

missing=()
for p in "$@"; do
  dpkg-query -W -f='${Status}' "$p" 2> /dev/null | grep -q '^install ok installed$' || missing+=("$p")
done
[ ${#missing[@]} -gt 0 ] || exit 0

# apt and dpkg may be busy with another install: wait for it rather than fail at once.
apt=(apt-get -o DPkg::Lock::Timeout=900)
install=("${apt[@]}" install -y -qq --no-install-recommends "${missing[@]}")

ask_root() {
  echo "install-missing: $1. These packages are missing: ${missing[*]}" >&2
  echo "install-missing: ask an administrator to run, as root:" >&2
  echo "    apt-get update && apt-get install --no-install-recommends ${missing[*]}" >&2
  exit 1
}

if [ "$(id -u)" -eq 0 ]; then
  "${apt[@]}" update -qq
  DEBIAN_FRONTEND=noninteractive "${install[@]}"
  exit 0
fi

command -v sudo > /dev/null || ask_root "not root, and sudo is not installed"
# Without a terminal sudo must not wait for a password nobody can type: -n makes it fail at once instead. With
# one, sudo asks here, once, and says so when this user may not use it.
sudo=(sudo -n)
if ! sudo -n true 2> /dev/null; then
  (: < /dev/tty) 2> /dev/null || ask_root "not root, and sudo wants a password with no terminal to ask on"
  echo "install-missing: sudo is needed to install: ${missing[*]}" >&2
  sudo -v || ask_root "sudo would not let this user run apt-get as root"
  sudo=(sudo)
fi
# sudo drops DEBIAN_FRONTEND from the environment, so it is set on the far side through env.
"${sudo[@]}" "${apt[@]}" update -qq
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive "${install[@]}"
