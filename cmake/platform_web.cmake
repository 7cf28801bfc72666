# Building for the web with emscripten. The run ends by an exception (RunEnded) thrown through the player's
# loop, so every object is built with C++ exceptions on: emscripten leaves catching them off by default.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
