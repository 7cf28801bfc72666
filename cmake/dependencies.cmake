# The libraries the program is built on, behind targets of our own, so the rest of the build does not care
# where they come from:
#   quillomat::sdl2            SDL2, on the desktop
#   quillomat::turbojpeg       libjpeg-turbo's TurboJPEG interface
#   quillomat::x11             Xlib, where the window system is X11
#   quillomat::wayland_client  libwayland-client, the program's own Wayland window's connection
#   quillomat::libdecor        libdecor, the Wayland window's frame and title bar
#   quillomat::xcursor         libXcursor, which loads the Wayland window's pointer image from the cursor theme
#   quillomat::dbus            libdbus, on Linux: the desktop's settings portal on the session bus
#   quillomat::xkbcommon       libxkbcommon with its compose tables, which turns a Wayland keyboard's keys into
#                              characters
# On Linux they come from pkg-config. On Windows they come from SDL's and libjpeg-turbo's own CMake packages,
# as vcpkg installs them, or as tools/windows/build.sh builds them from Debian's sources; a shared build of
# either is taken where there is one, the static one otherwise. For the web, TurboJPEG comes from the same
# package as tools/web/build.sh builds it for WebAssembly, and there is no SDL.

add_library(quillomat_sdl2 INTERFACE)
add_library(quillomat::sdl2 ALIAS quillomat_sdl2)
add_library(quillomat_turbojpeg INTERFACE)
add_library(quillomat::turbojpeg ALIAS quillomat_turbojpeg)

if(WIN32 OR EMSCRIPTEN)
  find_package(libjpeg-turbo CONFIG REQUIRED)
  if(TARGET libjpeg-turbo::turbojpeg)
    target_link_libraries(quillomat_turbojpeg INTERFACE libjpeg-turbo::turbojpeg)
  elseif(TARGET libjpeg-turbo::turbojpeg-static)
    target_link_libraries(quillomat_turbojpeg INTERFACE libjpeg-turbo::turbojpeg-static)
  else()
    message(FATAL_ERROR "libjpeg-turbo's CMake package defines no TurboJPEG library (was it built without it?)")
  endif()
endif()
if(WIN32)
  find_package(SDL2 CONFIG REQUIRED)
  if(TARGET SDL2::SDL2)
    target_link_libraries(quillomat_sdl2 INTERFACE SDL2::SDL2)
  elseif(TARGET SDL2::SDL2-static)
    target_link_libraries(quillomat_sdl2 INTERFACE SDL2::SDL2-static)
  else()
    message(FATAL_ERROR "SDL2's CMake package defines neither SDL2::SDL2 nor SDL2::SDL2-static")
  endif()
  # The program has its own main(); SDL must not rename it for SDL2main.
  target_compile_definitions(quillomat_sdl2 INTERFACE SDL_MAIN_HANDLED)
elseif(EMSCRIPTEN)
  # A web page's program has no SDL: quillomat::sdl2 stays empty, and nothing there uses it.
else()
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
  pkg_check_modules(TURBOJPEG REQUIRED IMPORTED_TARGET libturbojpeg)
  pkg_check_modules(X11 REQUIRED IMPORTED_TARGET x11)
  target_link_libraries(quillomat_sdl2 INTERFACE PkgConfig::SDL2)
  target_link_libraries(quillomat_turbojpeg INTERFACE PkgConfig::TURBOJPEG)
  add_library(quillomat_x11 INTERFACE)
  add_library(quillomat::x11 ALIAS quillomat_x11)
  target_link_libraries(quillomat_x11 INTERFACE PkgConfig::X11)
  pkg_check_modules(WAYLAND_CLIENT REQUIRED IMPORTED_TARGET wayland-client)
  add_library(quillomat_wayland_client INTERFACE)
  add_library(quillomat::wayland_client ALIAS quillomat_wayland_client)
  target_link_libraries(quillomat_wayland_client INTERFACE PkgConfig::WAYLAND_CLIENT)
  pkg_check_modules(LIBDECOR REQUIRED IMPORTED_TARGET libdecor-0)
  add_library(quillomat_libdecor INTERFACE)
  add_library(quillomat::libdecor ALIAS quillomat_libdecor)
  target_link_libraries(quillomat_libdecor INTERFACE PkgConfig::LIBDECOR)
  # Where libdecor looks for the plugins that draw title bars (its libdir's libdecor/plugins-1).
  pkg_get_variable(LIBDECOR_LIBDIR libdecor-0 libdir)
  set(QUILLOMAT_LIBDECOR_PLUGIN_DIR "${LIBDECOR_LIBDIR}/libdecor/plugins-1")
  pkg_check_modules(XCURSOR REQUIRED IMPORTED_TARGET xcursor)
  add_library(quillomat_xcursor INTERFACE)
  add_library(quillomat::xcursor ALIAS quillomat_xcursor)
  target_link_libraries(quillomat_xcursor INTERFACE PkgConfig::XCURSOR)
  # The Wayland protocols beyond the core one that the window speaks, as wayland-scanner writes their code.
  pkg_check_modules(WAYLAND_PROTOCOLS REQUIRED wayland-protocols)
  pkg_get_variable(WAYLAND_PROTOCOLS_DIR wayland-protocols pkgdatadir)
  pkg_check_modules(WAYLAND_SCANNER REQUIRED wayland-scanner)
  pkg_get_variable(WAYLAND_SCANNER wayland-scanner wayland_scanner)
  pkg_check_modules(DBUS REQUIRED IMPORTED_TARGET dbus-1)
  add_library(quillomat_dbus INTERFACE)
  add_library(quillomat::dbus ALIAS quillomat_dbus)
  target_link_libraries(quillomat_dbus INTERFACE PkgConfig::DBUS)
  pkg_check_modules(XKBCOMMON REQUIRED IMPORTED_TARGET xkbcommon)
  add_library(quillomat_xkbcommon INTERFACE)
  add_library(quillomat::xkbcommon ALIAS quillomat_xkbcommon)
  target_link_libraries(quillomat_xkbcommon INTERFACE PkgConfig::XKBCOMMON)
  # The frame encoder in tools/frames.
  find_package(JPEG REQUIRED)
endif()
