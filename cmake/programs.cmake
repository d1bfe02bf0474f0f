# The real host on SDL2 and the five programs that run on it, with what
# installs them (programs, desktop entries, icons, manual pages) and a Debian
# package through CPack. Included from the top-level CMakeLists.txt.
include(GNUInstallDirs)

find_package(SDL2 REQUIRED CONFIG)

# The SDL host: window, key table, audio, clock and baby-proofing.
file(GLOB SDL_HOST_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/hosts/sdl/*.cpp)
add_library(playkit_sdl STATIC ${SDL_HOST_SOURCES})
target_link_libraries(playkit_sdl PUBLIC playkit_host_common SDL2::SDL2)

# The host's own Wayland client code (the shortcuts inhibitor it holds) and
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
set(SHORTCUTS_XML ${WAYLAND_PROTOCOLS_DIR}/unstable/keyboard-shortcuts-inhibit/keyboard-shortcuts-inhibit-unstable-v1.xml)
add_custom_command(
  OUTPUT ${PLAYKIT_PROTOCOL_DIR}/keyboard-shortcuts-inhibit-unstable-v1-client-protocol.h
         ${PLAYKIT_PROTOCOL_DIR}/keyboard-shortcuts-inhibit-unstable-v1-protocol.c
  COMMAND ${CMAKE_COMMAND} -E make_directory ${PLAYKIT_PROTOCOL_DIR}
  COMMAND ${WAYLAND_SCANNER} client-header ${SHORTCUTS_XML}
          ${PLAYKIT_PROTOCOL_DIR}/keyboard-shortcuts-inhibit-unstable-v1-client-protocol.h
  COMMAND ${WAYLAND_SCANNER} private-code ${SHORTCUTS_XML}
          ${PLAYKIT_PROTOCOL_DIR}/keyboard-shortcuts-inhibit-unstable-v1-protocol.c
  DEPENDS ${SHORTCUTS_XML}
  VERBATIM)
enable_language(C)
target_sources(playkit_sdl PRIVATE ${PLAYKIT_PROTOCOL_DIR}/keyboard-shortcuts-inhibit-unstable-v1-protocol.c
                                   ${PLAYKIT_PROTOCOL_DIR}/keyboard-shortcuts-inhibit-unstable-v1-client-protocol.h)
target_include_directories(playkit_sdl PRIVATE ${PLAYKIT_PROTOCOL_DIR})
target_link_libraries(playkit_sdl PRIVATE PkgConfig::WAYLAND_CLIENT PkgConfig::DBUS)

# What every program's main calls: open the SDL host, run the toy on it.
add_library(playkit_desktop STATIC ${CMAKE_SOURCE_DIR}/toys/desktop/desktop_main.cpp)
target_link_libraries(playkit_desktop PUBLIC playkit_toys playkit_sdl)

# name, source directory, one-line summary, description, how it ends.
set(PLAYKIT_PROGRAMS popnote popbeep hoorayla draw scribbo)
set(popnote_DIR keypress)
set(popnote_SUMMARY "every key draws a shape and plays the next note of a tune")
set(popnote_DESCRIPTION "After its title screen, every key draws one random shape over the picture and plays the next piece of a tune. When no key comes for a few seconds it runs a cycle by itself.")
set(popnote_QUIT "Shift-Tab ends it.")
set(popbeep_DIR keypress)
set(popbeep_SUMMARY "every key draws a shape and plays a short random tone")
set(popbeep_DESCRIPTION "The same toy as popnote, with a short random tone in place of the tune.")
set(popbeep_QUIT "Shift-Tab ends it.")
set(hoorayla_DIR card)
set(hoorayla_SUMMARY "a greeting card of block letters and nested ellipses paced by a tune")
set(hoorayla_DESCRIPTION "Two words in block letters while the opening of a tune plays, then pictures of nested filled ellipses on a background that changes colour, one ellipse per note, then a prompt. Any key at the prompt runs the card again.")
set(hoorayla_QUIT "Escape cuts the pictures short; Escape at the prompt ends it.")
set(draw_DIR doodlepad)
set(draw_SUMMARY "a doodle pad moved by the numeric keypad, on a 640x400 screen")
set(draw_DESCRIPTION "The eight direction keys of the numeric keypad move a pen that draws a line behind it while it is down. The digit keys set how far one key press moves the pen, Space lifts or lowers it and Escape clears the page.")
set(draw_QUIT "Q ends it.")
set(scribbo_DIR doodlepad)
set(scribbo_SUMMARY "a doodle pad moved by the numeric keypad, on a 640x200 screen")
set(scribbo_DESCRIPTION "The doodle pad of draw on a 640x200 two-colour screen: the keypad's direction keys move the pen, the digits set its step, Space lifts or lowers it and Escape clears the page.")
set(scribbo_QUIT "Q ends it.")

set(PLAYKIT_GENERATED_SHARE "${CMAKE_BINARY_DIR}/share")
foreach(TOY_NAME IN LISTS PLAYKIT_PROGRAMS)
  add_executable(${TOY_NAME} ${CMAKE_SOURCE_DIR}/toys/${${TOY_NAME}_DIR}/main_${TOY_NAME}.cpp)
  target_link_libraries(${TOY_NAME} PRIVATE playkit_desktop)

  set(TOY_SUMMARY "${${TOY_NAME}_SUMMARY}")
  set(TOY_DESCRIPTION "${${TOY_NAME}_DESCRIPTION}")
  set(TOY_QUIT "${${TOY_NAME}_QUIT}")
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
