# The real host on SDL2 and the five programs that run on it, with what
# installs them (programs, desktop entries, icons, manual pages) and a Debian
# package through CPack. Included from the top-level CMakeLists.txt.
include(GNUInstallDirs)

find_package(SDL2 REQUIRED CONFIG)

# The SDL host: window, key table, audio, clock and baby-proofing, and the
# desktop entry point that opens it for a toy.
file(GLOB SDL_HOST_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/hosts/sdl/*.cpp)
add_library(playkit_sdl STATIC ${SDL_HOST_SOURCES})
target_include_directories(playkit_sdl PUBLIC ${CMAKE_SOURCE_DIR}/hosts)
target_link_libraries(playkit_sdl PUBLIC playkit_toys playkit_host_common SDL2::SDL2)
playkit_own_code(playkit_sdl)

# The host's own Wayland client code (the shortcuts inhibitor and pointer
# confinement it holds) and
# its session-bus question, from Debian's libwayland-dev, wayland-protocols
# and libdbus-1-dev.
find_package(PkgConfig REQUIRED)
pkg_check_modules(WAYLAND_CLIENT REQUIRED IMPORTED_TARGET wayland-client)
pkg_check_modules(DBUS REQUIRED IMPORTED_TARGET dbus-1)
pkg_get_variable(WAYLAND_PROTOCOLS_DIR wayland-protocols pkgdatadir)
pkg_get_variable(WAYLAND_SCANNER wayland-scanner wayland_scanner)
if(NOT WAYLAND_PROTOCOLS_DIR OR NOT WAYLAND_SCANNER)
  message(FATAL_ERROR "wayland-protocols and wayland-scanner (libwayland-dev) are needed")
endif()
set(PLAYKIT_PROTOCOL_DIR ${CMAKE_BINARY_DIR}/wayland-protocols)
enable_language(C)
foreach(PROTOCOL keyboard-shortcuts-inhibit pointer-constraints)
  set(PROTOCOL_XML ${WAYLAND_PROTOCOLS_DIR}/unstable/${PROTOCOL}/${PROTOCOL}-unstable-v1.xml)
  set(PROTOCOL_OUT ${PLAYKIT_PROTOCOL_DIR}/${PROTOCOL}-unstable-v1)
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
target_link_libraries(playkit_sdl PRIVATE PkgConfig::WAYLAND_CLIENT PkgConfig::DBUS)

# The five programs: one generated main each, which runs its toy on the
# SDL host through the desktop entry point. Their names, summaries and
# descriptions come from toys/toys.txt.
set(PLAYKIT_PROGRAMS ${PLAYKIT_TOYS})

set(PLAYKIT_GENERATED_SHARE "${CMAKE_BINARY_DIR}/share")
foreach(TOY_NAME IN LISTS PLAYKIT_PROGRAMS)
  configure_file(${CMAKE_SOURCE_DIR}/hosts/sdl/toy_main.cpp.in ${CMAKE_BINARY_DIR}/generated/main_${TOY_NAME}.cpp @ONLY)
  add_executable(${TOY_NAME} ${CMAKE_BINARY_DIR}/generated/main_${TOY_NAME}.cpp)
  target_link_libraries(${TOY_NAME} PRIVATE playkit_sdl)

  set(TOY_SUMMARY "${${TOY_NAME}_summary}")
  set(TOY_DESCRIPTION "${${TOY_NAME}_description}")
  set(TOY_QUIT "${${TOY_NAME}_quit}")
  string(TOUPPER "${TOY_NAME}" TOY_NAME_UPPER)
  configure_file(${CMAKE_SOURCE_DIR}/data/toy.desktop.in
                 ${PLAYKIT_GENERATED_SHARE}/applications/${TOY_NAME}.desktop @ONLY)
  configure_file(${CMAKE_SOURCE_DIR}/data/toy.6.in ${PLAYKIT_GENERATED_SHARE}/man/${TOY_NAME}.6 @ONLY)
  install(FILES ${PLAYKIT_GENERATED_SHARE}/applications/${TOY_NAME}.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${PLAYKIT_GENERATED_SHARE}/man/${TOY_NAME}.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
  install(FILES ${CMAKE_SOURCE_DIR}/data/icons/${TOY_NAME}.svg
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
endforeach()

install(TARGETS ${PLAYKIT_PROGRAMS} toyrun RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# cpack -G DEB in the build directory makes the Debian package.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME playkit-toys)
set(CPACK_PACKAGE_VENDOR "playkit toys")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "five full-screen keyboard toys for babies and toddlers")
set(CPACK_PACKAGE_DESCRIPTION "popnote, popbeep, hoorayla, draw and scribbo take over the screen and the keyboard and answer whatever keys a small child presses with pictures, colour and sound. toyrun runs them without a display.")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "playkit toys maintainers <toys@localhost>" CACHE STRING "Maintainer field of the Debian package")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
include(CPack)
