# Checks that each file of data/ that states the program's version states VERSION: the Debian changelog's
# newest (first) entry, the manual page's .TH line and the AppStream metadata's newest (first) release.
#   cmake -DVERSION=1.0.0 -DDATA_DIR=.../data -P check_data_versions.cmake
foreach(required VERSION DATA_DIR)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "check_data_versions.cmake needs -D${required}=...")
  endif()
endforeach()

set(problems "")

# Reads FILE and sets STATED to the first match of REGEX's first group, or to "nothing" when none matches.
function(stated_version file regex)
  file(READ "${DATA_DIR}/${file}" text)
  if(text MATCHES "${regex}")
    set(stated "${CMAKE_MATCH_1}" PARENT_SCOPE)
  else()
    set(stated "nothing" PARENT_SCOPE)
  endif()
endfunction()

# Each file, what it is, and where it states the version.
set(places
  "debian/changelog|the changelog's newest entry|^quillomat \\(([^)]+)\\)"
  "debian/quillomat.1|the manual page's .TH line|\\.TH QUILLOMAT 1 [^ ]+ \"Quillomat ([^\"]+)\""
  "org.quillomat.quillomat.metainfo.xml|the AppStream metadata's newest release|<release version=\"([^\"]+)\"")
foreach(place IN LISTS places)
  string(REPLACE "|" ";" fields "${place}")
  list(GET fields 0 file)
  list(GET fields 1 what)
  list(GET fields 2 regex)
  stated_version("${file}" "${regex}")
  if(stated STREQUAL VERSION)
    message(STATUS "data/${file}: ${what} states ${stated}")
  else()
    string(APPEND problems "\n  data/${file}: ${what} states ${stated}, not ${VERSION}")
  endif()
endforeach()

if(problems)
  message(FATAL_ERROR "the program's version (project() in CMakeLists.txt) is ${VERSION}:${problems}")
endif()
