# shellcheck shell=bash disable=SC2034 # the lists are for the scripts that source tools/build-steps.sh
# The Debian packages each build needs, as tools/install-missing.sh takes them. Names that follow each
# release's default version (libjpeg-dev, libclang-rt-dev), not one pinned version. Sourced by
# tools/build-steps.sh.

# The program built on Linux: the compilers, CMake and the libraries' headers.
linux_build_packages=(build-essential cmake pkg-config libsdl2-dev libx11-dev libwayland-dev libturbojpeg0-dev
  libjpeg-dev)
# The program run from its build folder: SDL's window decorations on a Wayland compositor.
linux_run_packages=(libdecor-0-plugin-1-cairo)
# The Linux tests: GoogleTest, the X and Wayland servers they start (weston, and sway with wlroots' X11
# backend), setxkbmap for a keyboard layout on the X server, the renderer of the frames' scene, and clang
# with its runtimes for the fuzz target. povray only recommends the include files the scene needs.
linux_test_packages=(libgtest-dev xvfb libxtst-dev x11-xkb-utils povray povray-includes clang libclang-rt-dev
  weston sway dbus-x11)
# The Debian package: dpkg-dev brings dpkg-shlibdeps, which reads the package's Depends from the binary;
# CPack runs file on it.
deb_packaging_packages=(dpkg-dev file)
# The Windows build: the mingw-w64 cross compilers and nasm for the program and its libraries; the host's
# compiler with the X, XTest and TurboJPEG headers for the Wine smoke driver; Wine and Xvfb to run the tests;
# NSIS for the installer.
windows_build_packages=(gcc-mingw-w64-x86-64-posix g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
  mingw-w64-x86-64-dev nasm cmake make pkg-config dpkg-dev g++ wine wine64 xvfb nsis libx11-dev libxtst-dev
  libturbojpeg0-dev)
