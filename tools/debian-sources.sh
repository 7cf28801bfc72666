# shellcheck shell=bash disable=SC2154 # apt_get comes from tools/build-steps.sh
# Debian's source packages of the libraries the cross builds are built on (tools/windows and tools/web), at
# the versions pinned here per Debian release. Sourced by build_cross_libraries in tools/build-steps.sh, whose
# functions it uses; sets sdl_version and jpeg_version and defines check_pin and fetch_source. Needs a deb-src
# entry (tools/enable-deb-src.sh).

# The source versions the builds are known to work with, per Debian release. A mirror that offers another
# version stops the build here: check that the new version still builds and that the Windows and web programs
# pass their tests with it, then change the pin.
debian_codename=$(os_release VERSION_CODENAME)
# shellcheck disable=SC2034 # the versions are for the script that sources this
case "$debian_codename" in
  bookworm)
    sdl_version=2.26.5+dfsg-1
    jpeg_version=1:2.1.5-2
    ;;
  trixie)
    sdl_version=2.32.4+dfsg-1
    jpeg_version=1:2.1.5-4
    ;;
  *)
    echo "debian-sources: no pinned source versions for Debian '${debian_codename:-unknown}';" \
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
      echo "debian-sources: the source package $package is pinned at $pinned for $debian_codename,"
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
  if ! (cd "$directory" && "${apt_get[@]}" -qq source "$package=$version" > "$package.log" 2>&1); then
    fetch_source_without_dsc "$directory" "$package" "$version" || {
      cat "$directory/$package.log" >&2
      echo "debian-sources: apt-get source $package=$version failed" >&2
      exit 1
    }
  fi
  local upstream=${version#*:}
  upstream=${upstream%-*}
  upstream=${upstream%+dfsg}
  find "$directory" -mindepth 1 -maxdepth 1 -type d -name "$package-${upstream}*" | head -n 1
}

# A mirror may lack a source package's .dsc while it still has the tarballs that the signed source index
# lists (Debian 13's mirror does so for libjpeg-turbo 1:2.1.5-4). Then apt fetches each tarball and checks it
# against its SHA-256 from that index; the upstream tarball is unpacked, the Debian tarball unpacked into it
# and its patches applied in order: the tree dpkg-source makes. Fails unless the .dsc is all that is missing.
fetch_source_without_dsc() {
  local directory=$1 package=$2 version=$3 uri file hash upstream_tarball='' debian_tarball=''
  grep -q '\.dsc.*404' "$directory/$package.log" || return 1
  while read -r uri file _ hash; do
    uri=${uri//\'/}
    case "$file" in
      *.dsc) continue ;;
      *.orig.tar.*) upstream_tarball=$file ;;
      *.debian.tar.*) debian_tarball=$file ;;
      *) return 1 ;;
    esac
    /usr/lib/apt/apt-helper download-file "$uri" "$directory/$file" "$hash" >> "$directory/$package.log" 2>&1 ||
      return 1
  done < <("${apt_get[@]}" -qq source --print-uris "$package=$version" | grep "^'")
  [ -n "$upstream_tarball" ] && [ -n "$debian_tarball" ] || return 1
  local upstream=${version#*:}
  local tree=$directory/$package-${upstream%-*}
  mkdir "$tree"
  tar -C "$tree" --strip-components=1 -xf "$directory/$upstream_tarball"
  tar -C "$tree" -xf "$directory/$debian_tarball"
  local patch
  if [ -f "$tree/debian/patches/series" ]; then
    while read -r patch _; do
      [[ -n $patch && $patch != \#* ]] || continue
      patch -d "$tree" -p1 -s < "$tree/debian/patches/$patch" >> "$directory/$package.log" 2>&1 || return 1
    done < "$tree/debian/patches/series"
  fi
  echo "debian-sources: the mirror has no .dsc for $package $version; unpacked its checked tarballs" >&2
}
