# What the native, fuzz and web builds share: the language and the flags that
# make every machine draw the same pictures, the library with its public and
# private headers, and the toys. Each build includes this after project();
# a build's own flags (sanitizers, Emscripten's) come before the include so
# that these targets get them too.
get_filename_component(PLAYKIT_ROOT "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)

# Every machine must draw the same pictures: no contraction of multiply-add,
# no fast-math, no host-specific instruction sets.
add_compile_options(-ffp-contract=off -fno-fast-math)

# Warnings for the project's own code; CI makes them errors. Code from
# elsewhere (Debian's headers, GoogleTest) is not held to them.
option(PLAYKIT_WERROR "Treat warnings in the project's own code as errors" OFF)
set(PLAYKIT_WARNINGS -Wall -Wextra)
if(PLAYKIT_WERROR)
  list(APPEND PLAYKIT_WARNINGS -Werror)
endif()
function(playkit_own_code)
  foreach(target IN LISTS ARGN)
    target_compile_options(${target} PRIVATE ${PLAYKIT_WARNINGS})
  endforeach()
endfunction()

include(${CMAKE_CURRENT_LIST_DIR}/playkit_font.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/toy_list.cmake)

# The library. What toys may include is in playkit/include/; what hosts may
# include besides is in playkit/host_include/ (target playkit_host); the rest
# of its headers are private, reached only by its own sources and, through
# playkit_internals, by tests, benchmarks and fuzz targets.
file(GLOB PLAYKIT_SOURCES CONFIGURE_DEPENDS ${PLAYKIT_ROOT}/playkit/*.cpp)
add_library(playkit STATIC ${PLAYKIT_SOURCES} "${PLAYKIT_FONT_CPP}")
target_include_directories(playkit
  PUBLIC ${PLAYKIT_ROOT}/playkit/include
  PRIVATE ${PLAYKIT_ROOT}/playkit/host_include ${PLAYKIT_ROOT}/playkit/private)
playkit_own_code(playkit)
# The fill's pass over every pixel is worth vectorising even at -O2.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  set_source_files_properties(${PLAYKIT_ROOT}/playkit/raster_fill.cpp PROPERTIES COMPILE_OPTIONS "-fvect-cost-model=dynamic")
endif()

add_library(playkit_host INTERFACE)
target_include_directories(playkit_host INTERFACE ${PLAYKIT_ROOT}/playkit/host_include)
target_link_libraries(playkit_host INTERFACE playkit)

add_library(playkit_internals INTERFACE)
target_include_directories(playkit_internals INTERFACE ${PLAYKIT_ROOT}/playkit/private)
target_link_libraries(playkit_internals INTERFACE playkit_host)

# The toys' main routines: one library for each folder under toys/
# (playkit_toy_keypress, ...), so that a desktop program links only its own
# toy, and playkit_toys, the table of them all by name, for the runners that
# offer every toy (toyrun, the web module, the tests).
set(PLAYKIT_TOY_LIBRARIES "")
foreach(folder IN LISTS PLAYKIT_TOY_FOLDERS)
  file(GLOB toy_sources CONFIGURE_DEPENDS ${PLAYKIT_ROOT}/toys/${folder}/*.cpp)
  add_library(playkit_toy_${folder} STATIC ${toy_sources})
  target_include_directories(playkit_toy_${folder} PUBLIC ${PLAYKIT_ROOT}/toys)
  target_link_libraries(playkit_toy_${folder} PUBLIC playkit)
  playkit_own_code(playkit_toy_${folder})
  list(APPEND PLAYKIT_TOY_LIBRARIES playkit_toy_${folder})
endforeach()
add_library(playkit_toys STATIC "${PLAYKIT_TOY_LIST_CPP}")
target_link_libraries(playkit_toys PUBLIC ${PLAYKIT_TOY_LIBRARIES})
playkit_own_code(playkit_toys)

# What every host shares: the player's clock, the square wave, the poll pacer.
file(GLOB HOST_COMMON_SOURCES CONFIGURE_DEPENDS ${PLAYKIT_ROOT}/hosts/common/*.cpp)
add_library(playkit_host_common STATIC ${HOST_COMMON_SOURCES})
target_include_directories(playkit_host_common PUBLIC ${PLAYKIT_ROOT}/hosts)
target_link_libraries(playkit_host_common PUBLIC playkit_host)
playkit_own_code(playkit_host_common)
