# package.cmake -- `cpack -G DEB` in a build tree (the player preset's): zentrovia_<version>_<arch>.deb
# with what `cmake --install` installs, the man pages gzipped, the Debian changelog and
# copyright, and stripped programs. Its run-time dependencies are read off the built programs
# by dpkg-shlibdeps (dpkg-dev); ffmpeg, for the capture tool's videos, is recommended.
#
# The package's own files are the component "deb", left out of a plain `cmake --install`; the
# man pages as `cmake --install` puts them are the component "man", left out of the package.

# Windows: `cpack -G ZIP` in the windows tree, zentrovia-<version>-windows-x64.zip with the
# folder of the same name inside, the programs stripped.
if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_NAME zentrovia)
  set(CPACK_PACKAGE_FILE_NAME zentrovia-${PROJECT_VERSION}-windows-x64)
  set(CPACK_STRIP_FILES ON)
  include(CPack)
  return()
endif()

set(ZV_PACKAGE_MAINTAINER "Zentrovia++ developers <zentrovia@example.org>"
    CACHE STRING "The Maintainer field of the .deb package")

# The man pages and the changelog, gzipped as Debian wants them (-n: no name or time inside).
set(zv_gz_dir ${CMAKE_BINARY_DIR}/package)
set(zv_gz_files)
foreach(f zentrovia.6 zentrovia-capture.1 changelog)
  add_custom_command(OUTPUT ${zv_gz_dir}/${f}.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/dist/${f} ${zv_gz_dir}/${f}
    COMMAND gzip -9nf ${zv_gz_dir}/${f}
    DEPENDS ${CMAKE_SOURCE_DIR}/dist/${f} VERBATIM)
  list(APPEND zv_gz_files ${zv_gz_dir}/${f}.gz)
endforeach()
add_custom_target(zv_package_files ALL DEPENDS ${zv_gz_files})

if(TARGET zentrovia)
  install(FILES ${zv_gz_dir}/zentrovia.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6
          COMPONENT deb EXCLUDE_FROM_ALL)
endif()
install(FILES ${zv_gz_dir}/zentrovia-capture.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
        COMPONENT deb EXCLUDE_FROM_ALL)
install(FILES ${zv_gz_dir}/changelog.gz ${CMAKE_SOURCE_DIR}/dist/copyright
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/zentrovia COMPONENT deb EXCLUDE_FROM_ALL)

set(CPACK_INSTALL_CMAKE_PROJECTS
    "${CMAKE_BINARY_DIR};${PROJECT_NAME};Unspecified;/"
    "${CMAKE_BINARY_DIR};${PROJECT_NAME};deb;/")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zentrovia)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Brannoch's demo from Varnhall 93, played in real time")
set(CPACK_PACKAGE_DESCRIPTION
"About twenty real-time effects of 1993 drawn into an emulated VGA display
(palette-indexed framebuffer, 6-bit palette port, 320x200, 320x400 and 640x350)
at 70 Hz, driven by two tracker songs that its own software mixer plays.
zentrovia plays it in a window or full-screen; zentrovia-capture records it
as PNG frames, WAV audio or an H.264 video (through ffmpeg).")
set(CPACK_PACKAGE_CONTACT "${ZV_PACKAGE_MAINTAINER}")
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS ffmpeg)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_SOURCE_DIR}/cmake/package_check.cmake)
include(CPack)
