# web.cmake -- the browser build (preset "web", Debian's Emscripten): the demo as a WebAssembly
# module behind one page (platform/web, web/), and the capture tool for node (the exactness
# tests compare it with the native one).
#
# Both run main() on a worker thread (-sPROXY_TO_PTHREAD): the parts keep their blocking frame
# loops and the music its audio thread, while the page's own thread only draws and plays. All
# threads share one fixed block of memory (no growth: the page keeps views on it).

add_compile_options(-pthread)
add_link_options(-pthread)
find_package(Threads REQUIRED)

# No libpng here: the capture tool for node writes no PNG frames (capture_io.cpp).
add_library(PNG::PNG INTERFACE IMPORTED)
set_target_properties(PNG::PNG PROPERTIES INTERFACE_COMPILE_DEFINITIONS ZV_NO_PNG)

# Settings shared by both programs.
set(ZV_WEB_LINK
  -sPROXY_TO_PTHREAD -sEXIT_RUNTIME -sTOTAL_STACK=8MB -sDEFAULT_PTHREAD_STACK_SIZE=1MB)

function(zv_web_programs)
  # The headless backend once more, under the namespace platform_virtual: the page's virtual
  # clock and silent device (its test mode) are the capture tool's, to the bit.
  zv_library(zv_platform_virtual OBJECT DIRS platform/headless LINK zv_platform Threads::Threads)
  target_compile_definitions(zv_platform_virtual PRIVATE platform=platform_virtual)

  zv_library(zv_platform_web OBJECT DIRS platform/web
    LINK zv_platform zv_data zv_present Threads::Threads)

  # The page's module: zentrovia.js, zentrovia.wasm, zentrovia.worker.js beside index.html, in
  # build/web itself (scripts/web.sh serves these files and no others).
  set(out ${CMAKE_BINARY_DIR})
  add_executable(zentrovia app/main.cpp)
  target_link_libraries(zentrovia PRIVATE zv_parts zv_platform_web zv_platform_virtual)
  set_target_properties(zentrovia PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${out} SUFFIX .js)
  target_link_options(zentrovia PRIVATE ${ZV_WEB_LINK}
    -sENVIRONMENT=web,worker -sINITIAL_MEMORY=96MB -sPTHREAD_POOL_SIZE=4
    -sTEXTDECODER=2 -sMODULARIZE -sEXPORT_NAME=createZentrovia)
  # The page with the forge's icon inlined (Emscripten brings Python), and the service worker
  # for hosts that cannot send headers, copied as it is.
  find_program(ZV_PYTHON NAMES python3 REQUIRED NO_CMAKE_FIND_ROOT_PATH)
  add_custom_command(TARGET zentrovia POST_BUILD
    COMMAND ${ZV_PYTHON} ${CMAKE_SOURCE_DIR}/cmake/web_page.py ${CMAKE_SOURCE_DIR}/web/index.html
            ${CMAKE_SOURCE_DIR}/data/icons/zentrovia_64.png ${out}/index.html
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_SOURCE_DIR}/web/zentrovia-isolate.js
            ${out}/zentrovia-isolate.js)
  set_property(TARGET zentrovia APPEND PROPERTY LINK_DEPENDS
    ${CMAKE_SOURCE_DIR}/web/index.html ${CMAKE_SOURCE_DIR}/web/zentrovia-isolate.js
    ${CMAKE_SOURCE_DIR}/data/icons/zentrovia_64.png)

  # The capture tool for node: real files through node's own file system.
  target_sources(zentrovia-capture PRIVATE ${CMAKE_SOURCE_DIR}/tools/capture/no_spawn_web.cpp)
  target_link_options(zentrovia-capture PRIVATE ${ZV_WEB_LINK}
    -sENVIRONMENT=node -sNODERAWFS -sINITIAL_MEMORY=256MB -sPTHREAD_POOL_SIZE=8)
endfunction()
