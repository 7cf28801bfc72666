# Read by cpack once per generator (CPACK_PROJECT_CONFIG_FILE in packaging_windows.cmake).
if(CPACK_GENERATOR STREQUAL "ZIP")
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
endif()
