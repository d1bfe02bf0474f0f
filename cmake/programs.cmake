# The real host on SDL2 and the five programs that run on it, and where they
# install. Included from the top-level CMakeLists.txt; the files that come
# with them (menu entries, software-centre data, icons, manual pages) are in
# install_data.cmake, and debian/ packages the whole installation.
include(GNUInstallDirs)

find_package(SDL2 REQUIRED CONFIG)
# The host asks X11 itself for what SDL 2 does not: checked grabs, the window
# manager's states, and the monitors of a screen split in several.
find_package(X11 REQUIRED)

# The SDL host: window, key table, audio, clock and baby-proofing, and the
# desktop entry point that opens it for a toy; what it asks of X11 itself in
# x11/, of a Wayland desktop in wayland/.
file(GLOB SDL_HOST_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/hosts/sdl/*.cpp ${CMAKE_SOURCE_DIR}/hosts/sdl/x11/*.cpp
     ${CMAKE_SOURCE_DIR}/hosts/sdl/wayland/*.cpp)
add_library(playkit_sdl STATIC ${SDL_HOST_SOURCES})
target_include_directories(playkit_sdl PUBLIC ${CMAKE_SOURCE_DIR}/hosts)
target_link_libraries(playkit_sdl PUBLIC playkit_host_common SDL2::SDL2 X11::X11 X11::Xrandr X11::Xinerama)
playkit_own_code(playkit_sdl)

# The host's own Wayland client code (the shortcuts inhibitor and pointer
# confinement it holds) and
# its session-bus question, from Debian's libwayland-dev, wayland-protocols
# and libdbus-1-dev.
find_package(PkgConfig REQUIRED)
pkg_check_modules(WAYLAND_CLIENT REQUIRED IMPORTED_TARGET wayland-client)
pkg_check_modules(DBUS REQUIRED IMPORTED_TARGET dbus-1)
# The sound process's own PipeWire stream, from libpipewire-0.3-dev.
pkg_check_modules(PIPEWIRE REQUIRED IMPORTED_TARGET libpipewire-0.3)
pkg_get_variable(WAYLAND_PROTOCOLS_DIR wayland-protocols pkgdatadir)
pkg_get_variable(WAYLAND_SCANNER wayland-scanner wayland_scanner)
if(NOT WAYLAND_PROTOCOLS_DIR OR NOT WAYLAND_SCANNER)
  message(FATAL_ERROR "wayland-protocols and wayland-scanner (libwayland-dev) are needed")
endif()
set(PLAYKIT_PROTOCOL_DIR ${CMAKE_BINARY_DIR}/wayland-protocols)
enable_language(C)
# (and the activation token the toy box hands to its toy)
foreach(PROTOCOL unstable/keyboard-shortcuts-inhibit/keyboard-shortcuts-inhibit-unstable-v1
        unstable/pointer-constraints/pointer-constraints-unstable-v1 staging/xdg-activation/xdg-activation-v1)
  set(PROTOCOL_XML ${WAYLAND_PROTOCOLS_DIR}/${PROTOCOL}.xml)
  get_filename_component(PROTOCOL_NAME ${PROTOCOL} NAME)
  set(PROTOCOL_OUT ${PLAYKIT_PROTOCOL_DIR}/${PROTOCOL_NAME})
  add_custom_command(
    OUTPUT ${PROTOCOL_OUT}-client-protocol.h ${PROTOCOL_OUT}-protocol.c
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PLAYKIT_PROTOCOL_DIR}
    COMMAND ${WAYLAND_SCANNER} client-header ${PROTOCOL_XML} ${PROTOCOL_OUT}-client-protocol.h
    COMMAND ${WAYLAND_SCANNER} private-code ${PROTOCOL_XML} ${PROTOCOL_OUT}-protocol.c
    DEPENDS ${PROTOCOL_XML}
    VERBATIM)
  target_sources(playkit_sdl PRIVATE ${PROTOCOL_OUT}-protocol.c ${PROTOCOL_OUT}-client-protocol.h)
endforeach()
target_include_directories(playkit_sdl PRIVATE ${PLAYKIT_PROTOCOL_DIR})
target_link_libraries(playkit_sdl PRIVATE PkgConfig::WAYLAND_CLIENT PkgConfig::DBUS PkgConfig::PIPEWIRE)

# The five programs: one generated main each, which runs its toy on the
# SDL host through the desktop entry point and links only that toy's folder.
# Their names, main routines, summaries and descriptions come from
# toys/toys.txt.
set(PLAYKIT_PROGRAMS ${PLAYKIT_TOYS})

foreach(TOY_NAME IN LISTS PLAYKIT_PROGRAMS)
  set(TOY_HEADER ${${TOY_NAME}_header})
  set(TOY_MAIN ${${TOY_NAME}_main})
  set(TOY_SUMMARY "${${TOY_NAME}_summary}")
  set(TOY_QUIT "${${TOY_NAME}_quit}")
  configure_file(${CMAKE_SOURCE_DIR}/hosts/sdl/toy_main.cpp.in ${CMAKE_BINARY_DIR}/generated/main_${TOY_NAME}.cpp @ONLY)
  add_executable(${TOY_NAME} ${CMAKE_BINARY_DIR}/generated/main_${TOY_NAME}.cpp)
  target_link_libraries(${TOY_NAME} PRIVATE playkit_sdl playkit_toy_${${TOY_NAME}_folder})
endforeach()

# The toys go where Debian keeps games, so that short names such as "draw"
# cannot shadow another program's command in /usr/bin (toyrun, a tool, goes
# there: see the top-level CMakeLists.txt).
set(PLAYKIT_INSTALL_GAMESDIR "games" CACHE STRING "Where the toys install, relative to the prefix")
install(TARGETS ${PLAYKIT_PROGRAMS} RUNTIME DESTINATION ${PLAYKIT_INSTALL_GAMESDIR})

include(${CMAKE_CURRENT_LIST_DIR}/install_data.cmake)
