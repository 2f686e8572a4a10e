# library.cmake -- one static library per subsystem, each with a public face and a private inside.
#
# The source tree is never an include directory of a library. Instead every library names its
# public headers, and the build links them into one tree, build/include/public/<path>; that tree
# is what other libraries, tools and programs see. A library's own sources see, besides, their
# own folders whole (build/include/<library>/<folder> links to the folder), so their internal
# headers keep their full names ("music/music_internal.h") and stay out of everyone else's reach.
# Tests and benchmarks are white-box: they see the source tree.

set(ZV_INCLUDE_ROOT ${CMAKE_BINARY_DIR}/include)
set(ZV_PUBLIC_INCLUDE ${ZV_INCLUDE_ROOT}/public)
file(REMOVE_RECURSE ${ZV_INCLUDE_ROOT})  # headers that left the public face leave the tree
file(MAKE_DIRECTORY ${ZV_PUBLIC_INCLUDE})

# zv_publish(header...) -- links source-tree headers (paths below the source root) into the
# public tree.
function(zv_publish)
  foreach(h ${ARGN})
    get_filename_component(parent ${ZV_PUBLIC_INCLUDE}/${h} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${h} ${ZV_PUBLIC_INCLUDE}/${h} SYMBOLIC)
  endforeach()
endfunction()

# zv_own_folders(TARGET folder...) -- lets the target's sources see the given folders whole, by
# their full names, and the public tree.
function(zv_own_folders target)
  foreach(dir ${ARGN})
    get_filename_component(parent ${ZV_INCLUDE_ROOT}/${target}/${dir} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${dir} ${ZV_INCLUDE_ROOT}/${target}/${dir} SYMBOLIC)
  endforeach()
  target_include_directories(${target} PRIVATE ${ZV_INCLUDE_ROOT}/${target} ${ZV_PUBLIC_INCLUDE})
endfunction()

# zv_library(NAME [OBJECT] DIRS folder... [EXCLUDE regex] PUBLIC header... [LINK target...])
# Every .cpp below the folders (recursively, so that new subfolders join without edits), less
# those matching EXCLUDE. OBJECT makes an object library, whose every object is linked into each
# program that uses it (the platform backends: the other libraries call into them).
function(zv_library name)
  cmake_parse_arguments(arg "OBJECT" "EXCLUDE" "DIRS;PUBLIC;LINK" ${ARGN})
  set(srcs)
  foreach(dir ${arg_DIRS})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND srcs ${found})
  endforeach()
  if(arg_EXCLUDE)
    list(FILTER srcs EXCLUDE REGEX "${arg_EXCLUDE}")
  endif()
  if(arg_OBJECT)
    add_library(${name} OBJECT ${srcs})
  else()
    add_library(${name} STATIC ${srcs})
  endif()
  zv_publish(${arg_PUBLIC})
  zv_own_folders(${name} ${arg_DIRS})
  target_include_directories(${name} PUBLIC ${ZV_PUBLIC_INCLUDE})
  target_link_libraries(${name} PUBLIC ${arg_LINK})
endfunction()
