# The Debian package, quillomat_<version>_amd64.deb: `bash tools/package-deb.sh`, or `cpack -G DEB` in a build
# folder configured with -DCMAKE_INSTALL_PREFIX=/usr. It holds what `cmake --install` puts in place, plus the
# copyright file, the changelog and the manual page a Debian package carries. Its Depends are read from the
# binary by dpkg-shlibdeps, and name the one library the program only opens as it runs: libdecor's plugin,
# which draws the Wayland window's title bar where the compositor draws none.
include(GNUInstallDirs)

set(QUILLOMAT_MAINTAINER "Quillomat maintainers <maintainers@users.noreply.c-seed-9bb15897.example>"
    CACHE STRING "The Maintainer field of the Debian package")

# Debian wants its documents compressed with gzip -9 and no time stamp, so rebuilds give the same bytes.
set(debian_docs ${CMAKE_CURRENT_BINARY_DIR}/debian-docs)
file(MAKE_DIRECTORY ${debian_docs})
foreach(document changelog quillomat.1)
  execute_process(COMMAND gzip -9 -n -c ${PROJECT_SOURCE_DIR}/data/debian/${document}
                  OUTPUT_FILE ${debian_docs}/${document}.gz RESULT_VARIABLE gzip_result)
  if(NOT gzip_result EQUAL 0)
    message(FATAL_ERROR "gzip ${document}: ${gzip_result}")
  endif()
endforeach()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${PROJECT_SOURCE_DIR}/data/debian/changelog ${PROJECT_SOURCE_DIR}/data/debian/quillomat.1)
install(FILES ${PROJECT_SOURCE_DIR}/data/debian/copyright ${debian_docs}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/quillomat)
install(FILES ${debian_docs}/quillomat.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(CPACK_PACKAGE_NAME quillomat)
set(CPACK_PACKAGE_VERSION ${QUILLOMAT_PACKAGE_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "play and steer an animation of a mechanical assembly")
# The synopsis is the summary above; this is the extended description, in lines of at most 80 characters.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Quillomat is a small desktop viewer that plays 48 rendered frames of a
mechanical assembly: one full turn of the assembly, then a cut-away that shows
the mechanism inside at work. It is steered with the keyboard (+ - / * , . and
the space bar) and the pointer (the speed by its place over the picture,
scrubbing after a click). The frames travel inside the program; it reads and
writes no files.")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${QUILLOMAT_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libdecor-0-plugin-1-cairo | libdecor-0-plugin-1")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
