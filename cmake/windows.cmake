# windows.cmake -- the Windows build (preset "windows", Debian's mingw-w64): zentrovia.exe on the
# Win32 backend (window, Direct3D 11, wave-out) and zentrovia-capture.exe on the headless one.
# Both link the C and C++ runtimes statically, so they import only DLLs that every Windows has;
# both carry the data, an icon, a version resource and an application manifest.

find_package(Threads REQUIRED)
# No libpng for mingw-w64 in Debian: the capture tool writes no PNG frames here (capture_io.cpp).
add_library(PNG::PNG INTERFACE IMPORTED)
set_target_properties(PNG::PNG PROPERTIES INTERFACE_COMPILE_DEFINITIONS "ZV_NO_PNG;ZV_NO_PNG_FOLDERS")

# libstdc++, libgcc and winpthreads inside the programs: no mingw DLL goes with them.
add_link_options(-static -static-libgcc -static-libstdc++)
# Windows 10's interfaces (GetSystemTimePreciseAsFileTime, the per-monitor DPI calls).
add_compile_definitions(_WIN32_WINNT=0x0A00 WINVER=0x0A00 UNICODE _UNICODE _USE_MATH_DEFINES)
# libstdc++ 12's own semaphores sleep through a release on Windows (no futex there): the
# POSIX semaphores of winpthreads instead. WaitOnAddress (platform/atomic_wait.h) is in
# libsynchronization.
add_compile_definitions(_GLIBCXX_USE_POSIX_SEMAPHORE)
link_libraries(synchronization)
enable_language(RC)

# The icon: the forge's renderings of it (data/icons), put into one .ico at build time.
set(zv_ico ${CMAKE_BINARY_DIR}/windows/zentrovia.ico)
set(zv_icon_pngs)
foreach(size 64 128 256)
  list(APPEND zv_icon_pngs ${CMAKE_SOURCE_DIR}/data/icons/zentrovia_${size}.png)
endforeach()
add_custom_command(OUTPUT ${zv_ico}
  COMMAND bash ${CMAKE_SOURCE_DIR}/cmake/windows_icon.sh ${zv_ico} ${zv_icon_pngs}
  DEPENDS ${CMAKE_SOURCE_DIR}/cmake/windows_icon.sh ${zv_icon_pngs}
  VERBATIM)
add_custom_target(zv_windows_icon DEPENDS ${zv_ico})

# The wide-character entry: wmain takes the command line as UTF-16 from the system and calls
# the program's own main (renamed zv_utf8_main) with UTF-8 arguments.
add_library(zv_win32_entry OBJECT ${CMAKE_SOURCE_DIR}/platform/win32/entry/utf8_entry.cpp)

# zv_windows_program(TARGET NAME DESCRIPTION MAIN_SOURCE) -- the resources, the manifest and the
# UTF-8 entry for one program.
function(zv_windows_program target name description main_source)
  set(rc ${CMAKE_BINARY_DIR}/windows/${target}.rc)
  set(ZV_RC_NAME ${name})
  set(ZV_RC_FILE ${target}.exe)
  set(ZV_RC_DESCRIPTION ${description})
  set(ZV_RC_ICON ${zv_ico})
  set(ZV_RC_MANIFEST ${CMAKE_SOURCE_DIR}/platform/win32/entry/zentrovia.manifest)
  configure_file(${CMAKE_SOURCE_DIR}/platform/win32/entry/program.rc.in ${rc} @ONLY)
  target_sources(${target} PRIVATE ${rc} $<TARGET_OBJECTS:zv_win32_entry>)
  set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS
    "${zv_ico};${CMAKE_SOURCE_DIR}/platform/win32/entry/zentrovia.manifest")
  add_dependencies(${target} zv_windows_icon)
  set_property(SOURCE ${main_source} TARGET_DIRECTORY ${target}
               APPEND PROPERTY COMPILE_DEFINITIONS main=zv_utf8_main)
  target_link_options(${target} PRIVATE -municode)
endfunction()

# The player: a GUI program (no console opens when it is started from Explorer; it attaches to
# the console of a parent that has one, for --help and --version).
function(zv_windows_player)
  zv_library(zv_platform_win32 OBJECT DIRS platform/win32 EXCLUDE "/platform/win32/entry/"
    LINK zv_platform zv_data Threads::Threads)
  set(zv_win32_libs winmm uuid)  # Direct3D 11 and its compiler are loaded at run time
  add_executable(zentrovia WIN32 app/main.cpp)
  target_link_libraries(zentrovia PRIVATE zv_parts zv_platform_win32 ${zv_win32_libs})
  zv_windows_program(zentrovia "Zentrovia++" "Zentrovia++ demo player" app/main.cpp)

  # The same player with the window tests' hooks: ZV_SHOW_FRAME=N shows one 70 Hz frame of the
  # virtual clock (the headless backend once more, in the namespace platform_virtual, gives the
  # capture tool's picture of that frame); ZV_AUDIO_REPORT=1 tells at each close how far the
  # play position ran against the clock. Not installed.
  zv_library(zv_platform_virtual OBJECT DIRS platform/headless LINK zv_platform Threads::Threads)
  target_compile_definitions(zv_platform_virtual PRIVATE platform=platform_virtual)
  zv_library(zv_platform_win32_test OBJECT DIRS platform/win32 EXCLUDE "/platform/win32/entry/"
    LINK zv_platform zv_data Threads::Threads)
  target_compile_definitions(zv_platform_win32_test PRIVATE ZV_WIN32_TEST_HOOKS)
  add_executable(zentrovia-test WIN32 app/main.cpp)
  target_link_libraries(zentrovia-test PRIVATE zv_parts zv_platform_win32_test zv_platform_virtual
                                               ${zv_win32_libs})
  zv_windows_program(zentrovia-test "Zentrovia++" "Zentrovia++ demo player (test hooks)"
                     app/main.cpp)
endfunction()
