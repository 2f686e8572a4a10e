# mingw64.cmake -- the toolchain of the windows preset: Debian's mingw-w64 cross compilers for
# 64-bit Windows, in their POSIX-threads flavour (std::thread, std::mutex and the semaphores
# come from winpthreads, linked in statically).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(ZV_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${ZV_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ZV_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${ZV_MINGW_PREFIX}-windres)
set(CMAKE_STRIP /usr/bin/${ZV_MINGW_PREFIX}-strip)
set(CMAKE_ASM_COMPILER ${ZV_MINGW_PREFIX}-gcc-posix)
set(CMAKE_FIND_ROOT_PATH /usr/${ZV_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# The test scripts run the programs through Wine.
set(CMAKE_CROSSCOMPILING_EMULATOR wine)
