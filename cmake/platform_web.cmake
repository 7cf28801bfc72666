# Building for the web with emscripten. The run ends by an exception (RunEnded) thrown through the player's
# loop, so every object is built with C++ exceptions on: emscripten leaves catching them off by default.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

# Called by the top CMakeLists.txt once the program's target is there: with BUILD_TESTING, the web build's
# tests, which load the page in a browser (tests/web). The page itself is part of the program's target
# (app/CMakeLists.txt).
macro(quillomat_add_packaging_and_tests)
  if(BUILD_TESTING)
    add_subdirectory(tests/web)
  endif()
endmacro()
