# The desktop's window, which Linux and Windows share: a window of the window system through SDL's video, its
# events turned into the window's input, the count and delivery of clicks (which a window of the program's
# own uses too), the choice of window system to start and the watch for its loss
# (behind each platform's own files). Included by each desktop platform.cmake; sets `desktop_sources`.
set(desktop_sources desktop/click_counter.cpp desktop/click_delivery.cpp desktop/display_choice.cpp
                    desktop/event_mapping.cpp desktop/platform_window_sdl.cpp
                    desktop/sdl_call_failure.cpp desktop/sdl_video.cpp desktop/text_input.cpp)
set(desktop_libraries quillomat::sdl2)
