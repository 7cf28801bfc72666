# shellcheck shell=bash disable=SC2034 # the lists are for the scripts that source tools/build-steps.sh
# The Debian packages each build needs, as tools/install-missing.sh takes them. Names that follow each
# release's default version (libjpeg-dev, libclang-rt-dev), not one pinned version. Sourced by
# tools/build-steps.sh.

# The program built on Linux: the compilers, CMake and the libraries' headers.
linux_build_packages=(build-essential cmake pkg-config libsdl2-dev libx11-dev libwayland-dev wayland-protocols
  libdecor-0-dev libxkbcommon-dev libxcursor-dev libdbus-1-dev libturbojpeg0-dev libjpeg-dev)
# The program run from its build folder: the plugin that draws the Wayland window's title bar where the
# compositor draws none.
linux_run_packages=(libdecor-0-plugin-1-cairo)
# The Linux tests: GoogleTest, the X and Wayland servers they start (weston, and sway with wlroots' X11
# backend), setxkbmap for a keyboard layout on the X server, the renderer of the frames' scene, clang with
# its runtimes for the fuzz target, and the keyboard layouts and compose tables the keyboard's tests type
# on. povray only recommends the include files the scene needs. xsettingsd publishes a desktop's settings
# on a test's X server; dbus-daemon runs a test's private session bus.
linux_test_packages=(libgtest-dev xvfb libxtst-dev x11-xkb-utils povray povray-includes clang libclang-rt-dev
  weston sway dbus-x11 xkb-data libx11-data xsettingsd dbus-daemon)
# The Debian package: dpkg-dev brings dpkg-shlibdeps, which reads the package's Depends from the binary;
# CPack runs file on it.
deb_packaging_packages=(dpkg-dev file)
# The Windows build: the mingw-w64 cross compilers and nasm for the program and its libraries; the host's
# compiler with the X, XTest and TurboJPEG headers for the Wine smoke driver; Wine and Xvfb to run the tests;
# NSIS for the installer.
windows_build_packages=(gcc-mingw-w64-x86-64-posix g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
  mingw-w64-x86-64-dev nasm cmake make pkg-config dpkg-dev g++ wine wine64 xvfb nsis libx11-dev libxtst-dev
  libturbojpeg0-dev)
# The web build: emscripten, Node.js for its tools, CMake, and esbuild, which minifies the page's script and
# style.
web_build_packages=(emscripten nodejs esbuild cmake make dpkg-dev python3)
# The web build's browser tests: Chromium, Firefox ESR, and WebKitGTK's WebDriver with the MiniBrowser it
# drives, which needs an X display: Xvfb's; djpeg for the frames the tests compare with. ca-certificates: the
# tests' driver comes from the npm registry over TLS (npm itself, where Node.js brings none, is added by
# tools/web/build.sh).
web_test_packages=(ca-certificates chromium firefox-esr webkit2gtk-driver xvfb libjpeg-turbo-progs)
