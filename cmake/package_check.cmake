# package_check.cmake -- read by cpack before each package (CPACK_PROJECT_CONFIG_FILE). The
# .deb's dependencies come from dpkg-shlibdeps; without it CPack would only say so in passing
# and write a package that depends on nothing.
if(CPACK_GENERATOR STREQUAL "DEB")
  find_program(ZV_SHLIBDEPS dpkg-shlibdeps)
  if(NOT ZV_SHLIBDEPS)
    message(FATAL_ERROR "The package's dependencies need dpkg-shlibdeps: the Debian package "
      "dpkg-dev is not installed (sudo apt-get install dpkg-dev file).")
  endif()
endif()
