# The desktop's window, which Linux and Windows share: a window of the window system through SDL's video, its
# events turned into the window's input, the count and delivery of clicks (which the program's own Wayland
# window uses too), the choice of window system to start, the watch for its loss and the desktop's
# double-click rule (behind each platform's own files), and what the desktop platforms decide alike.
# Included by each desktop platform.cmake, which adds its own files and libraries; sets `desktop_sources`,
# `desktop_libraries` (to link privately), `platform_public_libraries` and `platform_decoding_policy`.
set(desktop_sources desktop/click_counter.cpp desktop/click_delivery.cpp desktop/display_choice.cpp
                    desktop/event_mapping.cpp desktop/platform_window_desktop.cpp desktop/sdl_call_failure.cpp
                    desktop/sdl_double_click_hints.cpp desktop/sdl_video.cpp desktop/sdl_window.cpp
                    desktop/text_input.cpp)
# SDL's headers are public: the event mapping takes SDL's events, and its tests make them.
set(platform_public_libraries quillomat::sdl2)
# The frames are decoded on two threads while the window system starts, all before the first is shown.
find_package(Threads REQUIRED)
set(desktop_libraries Threads::Threads)
set(platform_decoding_policy all_now)
