# The desktop's window, which Linux and Windows share: a window of the window system through SDL's video, the
# choice of window system to start and the watch for its loss (behind each platform's own files). Included
# by each desktop platform.cmake; sets `desktop_sources`.
set(desktop_sources desktop/display_choice.cpp desktop/platform_window_sdl.cpp desktop/sdl_video.cpp
                    desktop/surface_path.cpp)
