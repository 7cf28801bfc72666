#!/usr/bin/env bash
# Proves the set-up commands and the Debian package on a fresh minimal Debian, as a new user's machine is:
#   tools/fresh-machine-check.sh bookworm|trixie [web]
# With `web` it proves the web build instead: tools/web/build.sh, with its browser tests, in one fresh copy.
# Needs root. It makes a minimal system (debootstrap minbase, git, the release's -updates and -security suites)
# from the mirror the host's own apt sources name, keeps it as a tarball in the cache folder (remade when older
# than a week) and unpacks it for each run. In a first copy, as root with a fresh login's bare environment and no
# terminal, it runs the README's test command on a clone of the committed HEAD, then the run command with no
# display at all (one line on stderr, status 1), then builds the .deb. A second copy installs that .deb with apt-get: only
# runtime libraries may come with it, the installed program must show its window and frame 0 exactly on a
# private X server and end with status 0 on Escape, and purging it must leave none of its files. Every mount
# lives in a private mount namespace and every process in a private PID namespace, so nothing stays mounted or
# running when the script ends, however it ends; the folder it worked in is removed.
set -euo pipefail

release=${1:-}
what=${2:-desktop}
case "$release:$what" in
  bookworm:desktop | trixie:desktop | bookworm:web | trixie:web) ;;
  *)
    echo "usage: $0 bookworm|trixie [web]" >&2
    exit 2
    ;;
esac
if [ "$(id -u)" -ne 0 ]; then
  echo "fresh-machine-check: run it as root: it needs debootstrap, chroot and mounts" >&2
  exit 2
fi

repo=$(cd "$(dirname "$0")/.." && pwd)
cache=${XDG_CACHE_HOME:-$HOME/.cache}/quillomat/fresh
tarball=$cache/$release.tar
archives=$cache/apt-archives/$release
logs=$cache/logs
max_age_days=7

bash "$repo/tools/install-missing.sh" debootstrap git
mkdir -p "$archives" "$logs"

work=$(mktemp -d "${TMPDIR:-/var/tmp}/quillomat-fresh.XXXXXX")
session=
cleanup() {
  local status=$?
  trap - EXIT INT TERM
  # unshare ignores SIGTERM while its child runs; killing it outright kills the child too (--kill-child), and
  # with it, as the first process of its PID namespace, every process in there.
  if [ -n "$session" ]; then
    kill -KILL "$session" 2> /dev/null || true
    wait "$session" 2> /dev/null || true
  fi
  # The mounts were made in private namespaces, so none can be left here; check anyway before removing.
  if findmnt -rn -o TARGET | grep -q "^$work"; then
    echo "fresh-machine-check: something is still mounted under $work; left in place" >&2
  else
    local removal_start=$SECONDS
    rm -rf --one-file-system "$work"
    printf '%s  %-44s %4ds\n' "$(date +%H:%M:%S)" "remove the work folder" $((SECONDS - removal_start))
  fi
  exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# Stage times: each stage's name, when it ended and how long it took.
check_start=$SECONDS
stage_name=
stage_start=$SECONDS
stage() {
  local now=$SECONDS
  [ -z "$stage_name" ] || printf '%s  %-44s %4ds\n' "$(date +%H:%M:%S)" "$stage_name" $((now - stage_start))
  stage_name=$1
  stage_start=$now
}
failures=()
fail() {
  echo "fresh-machine-check ($release): $*" >&2
  exit 1
}

# The mirrors named by the host's apt sources: the archive, and the security archive.
mirror=
security_mirror=
read_sources() {
  local file uri suites
  for file in /etc/apt/sources.list.d/*.sources; do
    [ -f "$file" ] || continue
    while IFS=$'\t' read -r uri suites; do
      if [[ " $suites " == *-security\ * ]]; then
        security_mirror=${security_mirror:-$uri}
      else
        mirror=${mirror:-$uri}
      fi
    done < <(awk -v RS= -F'\n' '
      {
        types = ""; uris = ""; suites = ""
        for (i = 1; i <= NF; i++) {
          if ($i ~ /^Types:/) types = $i
          if ($i ~ /^URIs:/) { uris = $i; sub(/^URIs:[ \t]*/, "", uris); sub(/[ \t].*/, "", uris) }
          if ($i ~ /^Suites:/) { suites = $i; sub(/^Suites:[ \t]*/, "", suites) }
        }
        if (types ~ /[ \t]deb([ \t]|$)/ && uris != "") print uris "\t" suites
      }' "$file")
  done
  for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$file" ] || continue
    while IFS=$'\t' read -r uri suites; do
      if [[ $suites == *-security ]]; then
        security_mirror=${security_mirror:-$uri}
      else
        mirror=${mirror:-$uri}
      fi
    done < <(awk '$1 == "deb" {
        i = 2
        if ($2 ~ /^\[/) { while ($i !~ /\]$/) i++; i++ }
        print $i "\t" $(i + 1)
      }' "$file")
  done
  local uri_form='^https?://[A-Za-z0-9._~:/-]+$'
  [[ $mirror =~ $uri_form ]] || fail "no http(s) Debian archive found in the host's apt sources (found '$mirror')"
  [[ $security_mirror =~ $uri_form ]] ||
    fail "no http(s) Debian security archive found in the host's apt sources (found '$security_mirror')"
  mirror=${mirror%/}
  security_mirror=${security_mirror%/}
}

# Runs a command in the system at ROOT as root, with the bare environment of a fresh login (su -, ssh), no
# terminal, and in private mount, PID and IPC namespaces: its mounts and processes end with it. The apt
# archives folder is shared with the host's cache so later runs download less. With INNER set, that second
# system is mounted at /mnt/installed inside the first, with its own /proc, for commands run there by chroot.
#   in_chroot LOG ROOT COMMAND...
in_chroot() {
  local log=$1 root=$2
  shift 2
  cp /etc/resolv.conf "$root/etc/resolv.conf"
  setsid --wait unshare --mount --pid --ipc --fork --kill-child --propagation private -- bash -c '
    set -e
    root=$1 archives=$2 inner=$3
    shift 3
    mount -t proc proc "$root/proc"
    mount -t tmpfs -o mode=1777 tmpfs "$root/dev/shm"
    mount -t devpts -o newinstance,ptmxmode=0666 devpts "$root/dev/pts"
    mount --bind "$root/dev/pts/ptmx" "$root/dev/ptmx"
    mount --bind "$archives" "$root/var/cache/apt/archives"
    if [ -n "$inner" ]; then
      mkdir -p "$root/mnt/installed"
      mount --bind "$inner" "$root/mnt/installed"
      mount -t proc proc "$root/mnt/installed/proc"
      mount -t tmpfs -o mode=1777 tmpfs "$root/mnt/installed/dev/shm"
    fi
    exec chroot "$root" /usr/bin/env -i HOME=/root LOGNAME=root USER=root SHELL=/bin/bash \
      PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin "$@"
  ' in_chroot "$root" "$archives" "${INNER:-}" "$@" < /dev/null > "$log" 2>&1 &
  session=$!
  local status=0
  wait "$session" || status=$?
  session=
  return "$status"
}

# Runs a stage's command; on failure shows the end of its log and stops.
#   run_logged NAME ROOT COMMAND...
run_logged() {
  local name=$1 root=$2
  shift 2
  local log=$logs/$release-$name.log
  if ! in_chroot "$log" "$root" "$@"; then
    tail -n 40 "$log" >&2
    fail "$name failed; the whole log is $log"
  fi
}

# The fresh system, made once and kept as a tarball.
make_tarball() {
  local base=$work/base
  read_sources
  if ! debootstrap --variant=minbase --cache-dir="$archives" "$release" "$base" "$mirror" \
    > "$logs/$release-debootstrap.log" 2>&1; then
    tail -n 20 "$logs/$release-debootstrap.log" >&2
    fail "debootstrap failed; the whole log is $logs/$release-debootstrap.log"
  fi
  rm -f "$base/etc/apt/sources.list"
  cat > "$base/etc/apt/sources.list.d/debian.sources" << EOF
Types: deb
URIs: $mirror
Suites: $release $release-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb
URIs: $security_mirror
Suites: $release-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
  run_logged fresh-system "$base" DEBIAN_FRONTEND=noninteractive /bin/sh -c '
    apt-get update -qq &&
    apt-get dist-upgrade -y -qq &&
    apt-get install -y -qq --no-install-recommends git'
  : > "$base/etc/resolv.conf"
  tar -C "$base" -cf "$tarball.part" . && mv "$tarball.part" "$tarball"
  rm -rf --one-file-system "$base"
}

unpack() {  # unpack DIR
  mkdir "$1"
  tar -C "$1" -xf "$tarball"
}

echo "fresh-machine-check: Debian $release, $(git -C "$repo" rev-parse --short HEAD) ($(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg))"
[ -z "$(git -C "$repo" status --porcelain --untracked-files=no)" ] ||
  echo "fresh-machine-check: the checkout has uncommitted changes; only the committed HEAD is checked"

if [ -f "$tarball" ] && [ -z "$(find "$tarball" -mtime +"$max_age_days")" ]; then
  stage "unpack the fresh system"
else
  stage "make the fresh system (debootstrap)"
  make_tarball
fi
first=$work/first
unpack "$first"

stage "clone the checkout"
git clone --quiet --no-local "$repo" "$first/root/quillomat"
git -C "$first/root/quillomat" checkout --quiet --detach "$(git -C "$repo" rev-parse HEAD)"

if [ "$what" = web ]; then
  # The browser tests' driver comes from the npm registry over TLS. Where this machine's network is reached
  # through a proxy that it trusts by certificates of its own (/usr/local/share/ca-certificates), the fresh
  # system is given the same trust, as its owner would give it; ca-certificates adds them to the system's
  # bundle when the build installs it, and Node.js is pointed at that bundle.
  if compgen -G '/usr/local/share/ca-certificates/*.crt' > /dev/null; then
    mkdir -p "$first/usr/local/share/ca-certificates"
    cp /usr/local/share/ca-certificates/*.crt "$first/usr/local/share/ca-certificates/"
  fi
  stage "web build: bash tools/web/build.sh"
  run_logged web-build "$first" /bin/bash -c \
    'export NODE_EXTRA_CA_CERTS=/etc/ssl/certs/ca-certificates.crt; cd /root/quillomat && bash tools/web/build.sh'
  tail -n 12 "$logs/$release-web-build.log" | sed 's/^/    /'
  stage done
  echo "fresh-machine-check: the web build on Debian $release passed in $((SECONDS - check_start)) s"
  exit 0
fi

stage "test command: bash tools/setup.sh test"
run_logged test-command "$first" /bin/bash -c 'cd /root/quillomat && bash tools/setup.sh test'

stage "run command without a display"
run_status=0
in_chroot "$logs/$release-run-command.log" "$first" /bin/bash -c \
  'cd /root/quillomat && bash tools/setup.sh run 2> /root/run-stderr.txt' || run_status=$?
run_stderr=$(cat "$first/root/run-stderr.txt")
lines=$(wc -l < "$first/root/run-stderr.txt")
echo "    status $run_status, $lines line(s) on stderr:"
sed 's/^/      /' "$first/root/run-stderr.txt"
if [ "$run_status" -ne 1 ] || [ "$lines" -ne 1 ] || [[ $run_stderr != "quillomat: "* ]]; then
  # The package is still worth checking: note the failure and go on.
  failures+=("without a display the run command should end with status 1 and one line of ours on stderr")
  echo "    FAILED: ${failures[-1]}" >&2
fi

stage "build the package: bash tools/package-deb.sh"
run_logged package "$first" /bin/bash -c 'cd /root/quillomat && bash tools/package-deb.sh'
# The package is named for the version its build folder was configured with.
version_file=$first/root/quillomat/build-deb/version.txt
[ -s "$version_file" ] || fail "tools/package-deb.sh left no build-deb/version.txt"
deb=quillomat_$(cat "$version_file")_amd64.deb
[ -f "$first/root/quillomat/$deb" ] || fail "tools/package-deb.sh made no $deb"
echo "    $deb: $(stat -c %s "$first/root/quillomat/$deb") bytes"

stage "unpack a second fresh system"
second=$work/second
unpack "$second"
cp "$first/root/quillomat/$deb" "$second/root/"

stage "apt-get install ./$deb"
in_chroot "$logs/$release-packages-before.log" "$second" /usr/bin/dpkg-query -W -f='${Package}\n'
run_logged install "$second" DEBIAN_FRONTEND=noninteractive /bin/sh -c "
  cd /root && apt-get update -qq && apt-get install -y -qq ./$deb"
in_chroot "$logs/$release-packages-after.log" "$second" /usr/bin/dpkg-query -W -f='${Package}\n'
pulled=$(comm -13 <(sort "$logs/$release-packages-before.log") <(sort "$logs/$release-packages-after.log"))
echo "    $(wc -w <<< "$pulled") packages: $(tr '\n' ' ' <<< "$pulled")"
build_tools=$(grep -E -- '-dev$|^(gcc|g\+\+|cpp|clang|llvm|binutils|build-essential|make|cmake|dpkg-dev)($|-)' \
  <<< "$pulled" || true)
[ -z "$build_tools" ] || fail "installing the package pulled build tools: $(tr '\n' ' ' <<< "$build_tools")"
grep -qx quillomat <<< "$pulled" || fail "quillomat is not installed"

stage "installed quillomat on a private X server"
INNER=$second run_logged installed-window "$first" /root/quillomat/build/tests/installed/quillomat-installed-check \
  /root/quillomat/assets/frames /usr/sbin/chroot /mnt/installed /usr/bin/quillomat
sed 's/^/    /' "$logs/$release-installed-window.log"

stage "apt-get purge quillomat"
rm "$second/root/$deb"
list_files='find / -xdev \( -path /proc -o -path /sys -o -path /dev -o -path /tmp -o -path /run -o -path /var/cache/apt -o -path /var/lib/apt/lists -o -path /var/log \) -prune -o -print | sort'
in_chroot "$logs/$release-files-installed.log" "$second" /bin/sh -c "$list_files"
in_chroot "$logs/$release-package-files.log" "$second" /bin/sh -c \
  'dpkg -L quillomat; ls /var/lib/dpkg/info/quillomat.*'
run_logged purge "$second" DEBIAN_FRONTEND=noninteractive /usr/bin/apt-get purge -y -qq quillomat
in_chroot "$logs/$release-files-purged.log" "$second" /bin/sh -c "$list_files"
added=$(comm -13 "$logs/$release-files-installed.log" "$logs/$release-files-purged.log")
removed=$(comm -23 "$logs/$release-files-installed.log" "$logs/$release-files-purged.log")
left=$(grep -i quillomat "$logs/$release-files-purged.log" || true)
not_its=$(comm -23 <(sort <<< "$removed") <(sort -u "$logs/$release-package-files.log"))
[ -z "$added" ] || fail "purging added files: $added"
[ -z "$left" ] || fail "purging left files behind: $left"
[ -z "$not_its" ] || fail "purging removed files that were not the package's: $not_its"
echo "    $(wc -l <<< "$removed") paths removed, all the package's; no path naming quillomat is left"

stage done
if [ ${#failures[@]} -gt 0 ]; then
  printf 'fresh-machine-check (%s): %s\n' "$release" "${failures[@]}" >&2
  fail "failed after $((SECONDS - check_start)) s"
fi
echo "fresh-machine-check: Debian $release passed in $((SECONDS - check_start)) s"
