# Building for Linux: the frames assembled into the program, the hardening a distribution package gets, and
# code that nothing calls left out; once the program is there, its installation, its Debian package and its
# tests.

# The frames are assembled into the program (presentation/linux/platform.cmake).
enable_language(ASM)

# The hardening a distribution package gets: a position-independent executable with full RELRO, stack
# protectors, and fortified libc calls (these need optimisation, and the address sanitizer replaces them).
include(CheckPIESupported)
check_pie_supported(LANGUAGES C CXX)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
add_compile_options(-fstack-protector-strong)
if(NOT QUILLOMAT_SANITIZE)
  add_compile_definitions($<$<NOT:$<CONFIG:Debug>>:_FORTIFY_SOURCE=2>)
endif()
add_link_options(-Wl,-z,relro,-z,now)

# Code that nothing calls (the decoding policy this platform does not use, say) is left out of the program.
add_compile_options(-ffunction-sections -fdata-sections)
add_link_options(-Wl,--gc-sections)

# Called by the top CMakeLists.txt once the program's target is there: the frame encoder, what
# `cmake --install` puts in place (the program, its desktop entry and its AppStream metadata), the Debian
# package, and, with BUILD_TESTING, the tests and the soak driver.
macro(quillomat_add_packaging_and_tests)
  add_subdirectory(tools/frames)
  include(GNUInstallDirs)
  install(TARGETS quillomat RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES data/org.quillomat.quillomat.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES data/org.quillomat.quillomat.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  include(cmake/packaging_debian.cmake)
  include(CPack)

  if(BUILD_TESTING)
    find_package(GTest REQUIRED)
    include(GoogleTest)
    add_subdirectory(tests)
    add_subdirectory(tools/soak)
  endif()
endmacro()
