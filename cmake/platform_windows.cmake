# Building for Windows: the Windows headers as the program uses them, and the hardening that means on a PE
# image what the Linux build's flags mean on ELF: a relocatable image loaded at a random address anywhere in
# the 64-bit space, data pages that cannot run, and stack protectors.

# Only what the program needs of <windows.h>, without its min/max macros, and the wide-character API.
add_compile_definitions(WIN32_LEAN_AND_MEAN NOMINMAX UNICODE _UNICODE)

if(MSVC)
  # cl and link.exe: buffer security checks; dynamic base, high-entropy addresses and NX are the linker's
  # defaults for 64-bit images, stated here so no one turns them off by accident.
  add_compile_options(/GS)
  add_link_options(/DYNAMICBASE /HIGHENTROPYVA /NXCOMPAT)
else()
  # mingw-w64: everything linked statically (the C++ runtime, winpthreads, the stack protector's libssp), so
  # the program needs nothing but the system's own DLLs.
  add_compile_options(-fstack-protector-strong)
  add_compile_definitions($<$<NOT:$<CONFIG:Debug>>:_FORTIFY_SOURCE=2>)
  add_link_options(-static -fstack-protector-strong -Wl,--dynamicbase -Wl,--high-entropy-va -Wl,--nxcompat)
endif()

# The version as the program's version resource states it: major and two-digit minor, "1.00"
# (app/windows/version.rc.in; tests/windows/check_pe.cmake looks for it).
set(version_minor_two_digits ${PROJECT_VERSION_MINOR})
if(PROJECT_VERSION_MINOR LESS 10)
  set(version_minor_two_digits "0${PROJECT_VERSION_MINOR}")
endif()
set(QUILLOMAT_WINDOWS_VERSION_TEXT "${PROJECT_VERSION_MAJOR}.${version_minor_two_digits}")

# Called by the top CMakeLists.txt once the program's target is there: the installer and the zip, and, with
# BUILD_TESTING, the Windows build's tests, which run the program under Wine from the Linux host
# (tests/windows).
macro(quillomat_add_packaging_and_tests)
  include(cmake/packaging_windows.cmake)
  if(BUILD_TESTING)
    add_subdirectory(tests/windows)
  endif()
endmacro()
