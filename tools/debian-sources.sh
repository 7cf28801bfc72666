# Debian's source packages of the libraries the cross builds are built on (tools/windows and tools/web), at
# the versions pinned here per Debian release. Sourced, not run; sets sdl_version and jpeg_version and
# defines check_pin and fetch_source. Needs a deb-src entry (tools/enable-deb-src.sh).

# The source versions the builds are known to work with, per Debian release. A mirror that offers another
# version stops the build here: check that the new version still builds and that the Windows and web programs
# pass their tests with it, then change the pin.
. /etc/os-release
case "${VERSION_CODENAME:-}" in
  bookworm)
    sdl_version=2.26.5+dfsg-1
    jpeg_version=1:2.1.5-2
    ;;
  trixie)
    sdl_version=2.32.4+dfsg-1
    jpeg_version=1:2.1.5-4
    ;;
  *)
    echo "debian-sources: no pinned source versions for Debian '${VERSION_CODENAME:-unknown}';" \
      "add them to tools/debian-sources.sh (Debian 12 bookworm and 13 trixie are known)" >&2
    exit 1
    ;;
esac

# Stops unless the mirror offers the source package at the pinned version.
#   check_pin PACKAGE VERSION
check_pin() {
  local package=$1 pinned=$2 offered
  offered=$(apt-cache showsrc "$package" 2>/dev/null | sed -n 's/^Version: //p' | sort -u | tr '\n' ' ')
  if ! printf ' %s ' "$offered" | grep -Fq " $pinned "; then
    {
      echo "debian-sources: the source package $package is pinned at $pinned for ${VERSION_CODENAME},"
      echo "but the mirror offers: ${offered:-nothing}."
      echo "Check that the offered version builds and the Windows and web programs pass their tests with it,"
      echo "then change the pin in tools/debian-sources.sh."
    } >&2
    exit 1
  fi
}

# Fetches and unpacks the source package into DIRECTORY and prints the unpacked tree's path. apt-get source
# checks each file against the signed source index before it unpacks it.
#   fetch_source DIRECTORY PACKAGE VERSION
fetch_source() {
  local directory=$1 package=$2 version=$3
  (cd "$directory" && apt-get -o DPkg::Lock::Timeout=900 -qq source "$package=$version" > "$package.log" 2>&1) || {
    cat "$directory/$package.log" >&2
    echo "debian-sources: apt-get source $package=$version failed" >&2
    exit 1
  }
  local upstream=${version#*:}
  upstream=${upstream%-*}
  upstream=${upstream%+dfsg}
  find "$directory" -mindepth 1 -maxdepth 1 -type d -name "$package-${upstream}*" | head -n 1
}
