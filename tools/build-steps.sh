# shellcheck shell=bash
# The steps the set-up and build scripts share: the Debian check, running as root or through sudo, the job
# count, the program's version, the Debian packages each build needs (tools/debian-packages.sh), and
# building SDL2 and libjpeg-turbo for another system from Debian's source packages. Sourced, not run; each
# function fails with one line naming the problem, after the calling script's name (`me`, the script's file
# name without .sh unless the script sets another).

me=$(basename "$0" .sh)
build_steps_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# apt and dpkg may be busy with another install: wait for it rather than fail at once.
# shellcheck disable=SC2034 # for the scripts that source this
apt_get=(apt-get -o DPkg::Lock::Timeout=900)
# shellcheck source=tools/debian-packages.sh
. "$build_steps_dir/debian-packages.sh"

# Stops the script with MESSAGE.
#   fail MESSAGE
fail() {
  echo "$me: $*" >&2
  exit 1
}

# Says which step the script has reached, and when.
#   step WHAT
step() { echo "== $me, $SECONDS s: $*"; }

# Runs COMMAND with its output in LOG; when it fails, shows the end of the log and stops with MESSAGE.
#   logged LOG MESSAGE COMMAND...
logged() {
  local log=$1 message=$2
  shift 2
  "$@" > "$log" 2>&1 || {
    tail -n 40 "$log" >&2
    fail "$message"
  }
}

# Prints a field of /etc/os-release (ID, VERSION_CODENAME, PRETTY_NAME), empty when it has none, without
# setting the file's other names here.
#   os_release FIELD
os_release() { (. /etc/os-release && printf '%s\n' "${!1:-}"); }

# Stops unless this is Debian 12 or 13.
require_debian() {
  case "$(os_release ID):$(os_release VERSION_CODENAME)" in
    debian:bookworm | debian:trixie) ;;
    *)
      local name
      name=$(os_release PRETTY_NAME)
      fail "needs Debian 12 (bookworm) or 13 (trixie), not ${name:-this system}"
      ;;
  esac
}

# Prints how many jobs to run at once: QUILLOMAT_JOBS, or DEFAULT when it is not set.
#   job_count DEFAULT
job_count() {
  local jobs=${QUILLOMAT_JOBS:-$1}
  case "$jobs" in
    '' | *[!0-9]* | 0) fail "QUILLOMAT_JOBS must be a number of jobs, 1 or more, not '$jobs'" ;;
  esac
  echo "$jobs"
}

# Prints the program's version as its packages name it (major.minor.patch), from the build folder BUILD_DIR,
# where configuring writes it from the project() call in the top CMakeLists.txt.
#   built_version BUILD_DIR
built_version() {
  [ -s "$1/version.txt" ] || fail "$1 holds no version.txt: configure the build first"
  cat "$1/version.txt"
}

# Sets the array as_root to what runs a command as root: nothing for root, otherwise sudo. Without a terminal
# sudo must not wait for a password nobody can type: -n makes it fail at once instead. With one, sudo asks
# here, once, after saying WHY. Returns 1, with the problem in root_problem, when there is no sudo, when sudo
# wants a password with no terminal to ask on, or when it refuses this user.
#   become_root WHY || ...
become_root() {
  as_root=()
  [ "$(id -u)" -ne 0 ] || return 0
  if ! command -v sudo > /dev/null; then
    root_problem="not root, and sudo is not installed"
    return 1
  fi
  as_root=(sudo -n)
  sudo -n true 2> /dev/null && return 0
  if ! (: < /dev/tty) 2> /dev/null; then
    root_problem="not root, and sudo wants a password with no terminal to ask on"
    return 1
  fi
  echo "$me: $1" >&2
  if ! sudo -v; then
    root_problem="sudo would not let this user run commands as root"
    return 1
  fi
  as_root=(sudo)
}

# Makes `apt-get source` work (tools/enable-deb-src.sh, as root).
enable_source_packages() {
  become_root "sudo is needed to enable Debian's source packages" ||
    fail "$root_problem; ask an administrator to run, as root: bash tools/enable-deb-src.sh"
  "${as_root[@]}" bash "$build_steps_dir/enable-deb-src.sh"
}

# emcc's JavaScript optimiser needs acorn, which Debian keeps in its own Node.js module folder; a Node.js
# from elsewhere does not look there.
use_debian_node_modules() { export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}; }

# Configures the program in BUILD_DIR for the system of TOOLCHAIN_FILE, on the libraries build_cross_libraries
# installed into PREFIX, with configure_command (cmake, or emcmake cmake) and the CMake options given. The
# packages' folders are named as well: a build folder keeps the ones it found first, and a rebuilt prefix has
# a new name.
#   configure_cross_build BUILD_DIR TOOLCHAIN_FILE PREFIX CMAKE_OPTION...
# shellcheck disable=SC2154 # configure_command is the calling script's
configure_cross_build() {
  local build_dir=$1 toolchain_file=$2 prefix=$3
  shift 3
  "${configure_command[@]}" -S . -B "$build_dir" -DCMAKE_TOOLCHAIN_FILE="$toolchain_file" \
    -DCMAKE_FIND_ROOT_PATH="$prefix" \
    -DSDL2_DIR="$prefix/lib/cmake/SDL2" -Dlibjpeg-turbo_DIR="$prefix/lib/cmake/libjpeg-turbo" \
    -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON "$@" > /dev/null
}

# Builds libjpeg-turbo, and SDL2 where the target uses it, as static libraries for the system of
# TOOLCHAIN_FILE, from Debian's own source packages at the versions pinned in tools/debian-sources.sh for this
# Debian release, and installs them, with their CMake packages, into one prefix in the cache, whose path it
# prints as its last line:
#   ${XDG_CACHE_HOME:-~/.cache}/quillomat/TARGET/deps-<versions>-<key>
# The target's script sets
#   compiler_identity          the versions of the compilers and tools the libraries are built with
#   configure_command          what runs CMake's configure step: cmake, or emcmake cmake
#   jpeg_options               the CMake options of libjpeg-turbo
#   sdl_options                the CMake options of SDL2; left unset by a target that has no SDL
# The key covers the versions, compiler_identity, configure_command, the options, the code of this function
# and of install_cross_library (not their comments) and the toolchain file: a prefix that exists is reused as
# it is, and anything that would change the libraries makes a new one. How the sources are fetched changes
# nothing that is built and is left out.
#   build_cross_libraries TARGET TOOLCHAIN_FILE
# shellcheck disable=SC2154 # the variables above are the calling script's
build_cross_libraries() {
  local target=$1 toolchain_file jobs key cache_root safe_versions prefix started sdl_source jpeg_source config
  local with_sdl=false configs
  [ -n "${sdl_options+set}" ] && with_sdl=true
  toolchain_file=$(realpath "$2")
  jobs=$(job_count 2)
  # shellcheck source=tools/debian-sources.sh
  . "$build_steps_dir/debian-sources.sh"
  ! $with_sdl || check_pin libsdl2 "$sdl_version"
  check_pin libjpeg-turbo "$jpeg_version"

  key=$({
    ! $with_sdl || printf '%s\n' "$sdl_version"
    printf '%s\n' "$jpeg_version" "$compiler_identity" "configure: ${configure_command[*]}"
    ! $with_sdl || printf 'sdl: %s\n' "${sdl_options[@]}"
    printf 'jpeg: %s\n' "${jpeg_options[@]}"
    declare -f build_cross_libraries install_cross_library
    cat "$toolchain_file"
  } | sha256sum | cut -c 1-16)
  cache_root=${XDG_CACHE_HOME:-$HOME/.cache}/quillomat/$target
  safe_versions=jpeg${jpeg_version#*:}
  ! $with_sdl || safe_versions=sdl$sdl_version-$safe_versions
  safe_versions=$(printf '%s' "$safe_versions" | tr -c 'A-Za-z0-9.+-' '_')
  prefix=$cache_root/deps-$safe_versions-$key
  if [ -f "$prefix/.complete" ]; then
    echo "$me: using $prefix" >&2
    echo "$prefix"
    return 0
  fi

  mkdir -p "$cache_root"
  # Global: the trap runs after this function has returned.
  cross_work=$(mktemp -d "$cache_root/work.XXXXXX")
  trap 'rm -rf "$cross_work"' EXIT
  rm -rf "$prefix"
  mkdir -p "$prefix"

  started=$SECONDS
  configs=("$prefix/lib/cmake/libjpeg-turbo/libjpeg-turboConfig.cmake")
  if $with_sdl; then
    echo "$me: building SDL2 $sdl_version and libjpeg-turbo $jpeg_version into $prefix" >&2
    sdl_source=$(fetch_source "$cross_work" libsdl2 "$sdl_version")
    install_cross_library "$sdl_source" "$cross_work/sdl-build" "${sdl_options[@]}"
    configs+=("$prefix/lib/cmake/SDL2/SDL2Config.cmake")
  else
    echo "$me: building libjpeg-turbo $jpeg_version into $prefix" >&2
  fi
  jpeg_source=$(fetch_source "$cross_work" libjpeg-turbo "$jpeg_version")
  install_cross_library "$jpeg_source" "$cross_work/jpeg-build" "${jpeg_options[@]}"

  for config in "${configs[@]}"; do
    [ -f "$config" ] || fail "the build installed no $config"
  done
  touch "$prefix/.complete"
  echo "$me: done in $((SECONDS - started)) s" >&2
  echo "$prefix"
}

# Configures, builds and installs one library into build_cross_libraries' prefix, a release build with
# Makefiles (the variables are build_cross_libraries' own).
#   install_cross_library SOURCE_DIR BUILD_DIR CMAKE_OPTION...
install_cross_library() {
  local source_dir=$1 build_dir=$2
  shift 2
  logged "$build_dir.configure.log" "configuring $source_dir failed" \
    "${configure_command[@]}" -S "$source_dir" -B "$build_dir" -G "Unix Makefiles" \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain_file" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" "$@"
  logged "$build_dir.build.log" "building $build_dir failed" cmake --build "$build_dir" -j "$jobs"
  logged "$build_dir.install.log" "installing $build_dir failed" cmake --install "$build_dir"
}
