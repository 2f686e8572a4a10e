# dependencies.cmake -- finds every package the chosen build needs, or stops the configuration
# with one message that names the Debian package and the script that installs it. Nothing is
# left out of the build because a package happens to be missing: a build without the player
# is asked for with -DZV_PLAYER=OFF.

# zv_missing(PACKAGE WHAT [HINT]) -- stops the configuration: WHAT comes from the Debian
# package PACKAGE, which is missing.
function(zv_missing package what)
  message(FATAL_ERROR
    "${what}: the Debian package ${package} is not installed.\n"
    "scripts/setup.sh installs it with the rest (or: sudo apt-get install ${package}).${ARGN}")
endfunction()

# zv_require_tools() -- before project(): the generator's build tool and the compilers the
# preset names, where CMake's own message would not say which package has them.
function(zv_require_tools)
  if(CMAKE_GENERATOR STREQUAL "Ninja" AND NOT CMAKE_MAKE_PROGRAM)
    find_program(ZV_NINJA ninja)
    if(NOT ZV_NINJA)
      zv_missing(ninja-build "The build needs ninja (the presets' generator)")
    endif()
  endif()
  foreach(lang C CXX)
    set(compiler "${CMAKE_${lang}_COMPILER}")
    if(compiler AND NOT IS_ABSOLUTE "${compiler}")
      find_program(ZV_${lang}_COMPILER_PATH "${compiler}")
      if(NOT ZV_${lang}_COMPILER_PATH)
        # clang-14 and clang++-14 both come with clang-14.
        string(REGEX REPLACE "^clang\\+\\+" "clang" package "${compiler}")
        zv_missing(${package} "The build needs the ${lang} compiler ${compiler}")
      endif()
    endif()
  endforeach()
endfunction()

# zv_find_dependencies() -- after project(): the libraries, by what needs them.
macro(zv_find_dependencies)
  find_package(Threads REQUIRED)

  if(ZV_PLAYER)
    set(zv_no_player "\nTo build only the capture tool, without the player: -DZV_PLAYER=OFF.")
    find_package(PkgConfig QUIET)
    if(NOT PKG_CONFIG_FOUND)
      zv_missing(pkg-config "The player needs pkg-config to find SDL2" "${zv_no_player}")
    endif()
    # 2.26: SDL_GetWindowSizeInPixels.
    pkg_check_modules(SDL2 QUIET IMPORTED_TARGET sdl2>=2.26)
    if(NOT SDL2_FOUND)
      zv_missing(libsdl2-dev "The player needs SDL2 2.26 or later" "${zv_no_player}")
    endif()
  endif()

  find_package(PNG QUIET)
  if(NOT PNG_FOUND)
    zv_missing(libpng-dev "The capture tool needs libpng for its PNG frames")
  endif()

  if(ZV_DEV)
    set(zv_no_dev "\nTo build only the player and the capture tool: -DZV_DEV=OFF (the preset player).")
    find_package(GTest QUIET)
    if(NOT GTest_FOUND)
      zv_missing(libgtest-dev "The tests need GoogleTest" "${zv_no_dev}")
    endif()
    find_package(benchmark QUIET)
    if(NOT benchmark_FOUND)
      zv_missing(libbenchmark-dev "The benchmarks need Google Benchmark" "${zv_no_dev}")
    endif()
    if(ZV_PLAYER)
      pkg_check_modules(ZV_XFIXES QUIET IMPORTED_TARGET x11 xfixes)
      if(NOT ZV_XFIXES_FOUND)
        zv_missing(libxfixes-dev "The window tests need Xfixes to see the pointer" "${zv_no_dev}")
      endif()
    endif()
    find_package(Freetype QUIET)
    if(NOT Freetype_FOUND)
      zv_missing(libfreetype-dev "The forge needs FreeType for the opening's glyphs"
                 "${zv_no_dev}")
    endif()
  endif()
endmacro()
