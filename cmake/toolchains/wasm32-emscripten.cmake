# Building for the web (wasm32) with Debian's emscripten: its own toolchain file sets the compilers and the
# target, and this one keeps the search for libraries and packages to emscripten's system root and the
# prefixes given in CMAKE_FIND_ROOT_PATH (tools/web/build.sh passes the one its libraries are built into),
# never the host's own.
if(NOT EMSCRIPTEN_ROOT_PATH)
  find_program(quillomat_emcc emcc REQUIRED)
  get_filename_component(quillomat_emcc "${quillomat_emcc}" REALPATH)
  get_filename_component(EMSCRIPTEN_ROOT_PATH "${quillomat_emcc}" DIRECTORY)
endif()
include("${EMSCRIPTEN_ROOT_PATH}/cmake/Modules/Platform/Emscripten.cmake")

list(REMOVE_DUPLICATES CMAKE_FIND_ROOT_PATH)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
