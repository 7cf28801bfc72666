# The Windows packages, made by `cpack` in the Windows build folder (tools/windows/build.sh runs it):
#   quillomat-1.0.0-win64.exe   an installer made with NSIS: installs into Program Files, adds a Start-menu
#                               entry and an uninstaller (Apps & features lists it); `/S` installs silently
#   quillomat-1.0.0-win64.zip   the program alone, to run from anywhere
# The program is one self-contained .exe, so both hold that file and nothing else.

install(TARGETS quillomat RUNTIME DESTINATION .)

set(CPACK_GENERATOR "NSIS;ZIP")
# The packages carry the program without its symbol table.
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_NAME "Quillomat")
set(CPACK_PACKAGE_VENDOR "Quillomat")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_VERSION ${QUILLOMAT_PACKAGE_VERSION})
set(CPACK_PACKAGE_FILE_NAME "quillomat-${CPACK_PACKAGE_VERSION}-win64")
set(CPACK_PACKAGE_INSTALL_DIRECTORY "Quillomat")
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY "Quillomat")
# Start-menu entry: the program under its own name.
set(CPACK_PACKAGE_EXECUTABLES "quillomat" "Quillomat")

# A 64-bit installer (Debian's NSIS has the amd64 stubs), so it installs into the 64-bit Program Files and
# runs where only 64-bit Windows programs can (Wine without its 32-bit part). cpack writes
# CPACK_NSIS_DEFINES into the script's general section, before any section or function, where NSIS takes
# Target; cpack fills it itself only for components downloaded at install time, which this package has none
# of. (makensis -X cannot carry it: cpack splits the command line at the blank in "Target amd64-unicode".)
set(CPACK_NSIS_DEFINES "Target amd64-unicode")
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_NSIS_PACKAGE_NAME "Quillomat")
set(CPACK_NSIS_DISPLAY_NAME "Quillomat")
set(CPACK_NSIS_INSTALLED_ICON_NAME "quillomat.exe")
set(CPACK_NSIS_MODIFY_PATH OFF)
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
# There is no licence text to agree to.
set(CPACK_NSIS_IGNORE_LICENSE_PAGE ON)
set(CPACK_NSIS_COMPRESSOR "/SOLID lzma")

# The zip holds quillomat.exe at its top, with no folder around it.
set(CPACK_PROJECT_CONFIG_FILE "${CMAKE_CURRENT_LIST_DIR}/packaging_windows_per_generator.cmake")

include(CPack)
