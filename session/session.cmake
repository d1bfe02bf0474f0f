# The toy box and the toys' session: the chooser (a state machine and its
# picture in the library playkit_session, which the unit tests link; a thin
# front end on the SDL host in playkit-toybox), the session program that runs
# cage with the toy box in its kiosk setting, and
# the session's login-screen entry. Included from the top-level CMakeLists.txt
# after programs.cmake; the programs come with the SDL host.
include(GNUInstallDirs)

# The toys' demonstration keys, built in for their pictures on the chooser.
set(DEMO_KEY_ENTRIES "")
foreach(toy IN LISTS PLAYKIT_TOYS)
  set(demo_file "${CMAKE_SOURCE_DIR}/${${toy}_demo}")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${demo_file}")
  file(READ "${demo_file}" demo_text)
  string(APPEND DEMO_KEY_ENTRIES "    if (toy == \"${toy}\")\n        return R\"keys(${demo_text})keys\";\n")
endforeach()
configure_file(${CMAKE_SOURCE_DIR}/session/demo_keys.cpp.in ${CMAKE_BINARY_DIR}/generated/demo_keys.cpp @ONLY)

# The chooser's toys, in the list's order.
set(CHOOSER_TOY_NAMES "")
set(CHOOSER_TOY_NAMES_SAID "")
list(LENGTH PLAYKIT_TOYS toy_count)
set(toy_number 0)
foreach(toy IN LISTS PLAYKIT_TOYS)
  math(EXPR toy_number "${toy_number} + 1")
  if(toy_number GREATER 1)
    string(APPEND CHOOSER_TOY_NAMES ", ")
    if(toy_number EQUAL toy_count)
      string(APPEND CHOOSER_TOY_NAMES_SAID " or ")
    else()
      string(APPEND CHOOSER_TOY_NAMES_SAID ", ")
    endif()
  endif()
  string(APPEND CHOOSER_TOY_NAMES "\"${toy}\"")
  string(APPEND CHOOSER_TOY_NAMES_SAID "${toy}")
endforeach()
configure_file(${CMAKE_SOURCE_DIR}/session/chooser_toys.hpp.in ${CMAKE_BINARY_DIR}/generated/session/chooser_toys.hpp @ONLY)

add_library(playkit_session STATIC
  ${CMAKE_SOURCE_DIR}/session/chooser_state.cpp
  ${CMAKE_SOURCE_DIR}/session/chooser_picture.cpp
  ${CMAKE_SOURCE_DIR}/session/picture_drawing.cpp
  ${CMAKE_SOURCE_DIR}/session/touch_exit.cpp
  ${CMAKE_SOURCE_DIR}/session/touch_exit_picture.cpp
  ${CMAKE_SOURCE_DIR}/session/chooser_touches.cpp
  ${CMAKE_SOURCE_DIR}/session/toy_pictures.cpp
  ${CMAKE_SOURCE_DIR}/session/toy_process.cpp
  ${CMAKE_SOURCE_DIR}/session/toy_watch.cpp
  ${CMAKE_BINARY_DIR}/generated/demo_keys.cpp)
target_include_directories(playkit_session PUBLIC ${CMAKE_SOURCE_DIR}/session ${CMAKE_BINARY_DIR}/generated/session)
target_link_libraries(playkit_session PUBLIC playkit_toys playkit_headless)
playkit_own_code(playkit_session)

# The toys' pictures on the chooser, made once at build time by running each
# toy through its demonstration, for the toy box to show at once.
add_executable(toy-pictures-to-cpp ${CMAKE_SOURCE_DIR}/session/toy_pictures_to_cpp.cpp)
target_link_libraries(toy-pictures-to-cpp PRIVATE playkit_session)
playkit_own_code(toy-pictures-to-cpp)
set(BUILT_TOY_PICTURES_CPP ${CMAKE_BINARY_DIR}/generated/session/built_toy_pictures.cpp)
add_custom_command(
  OUTPUT ${BUILT_TOY_PICTURES_CPP}
  COMMAND toy-pictures-to-cpp ${BUILT_TOY_PICTURES_CPP}
  DEPENDS toy-pictures-to-cpp
  COMMENT "Drawing the toys' pictures for the chooser")
add_library(playkit_built_toy_pictures STATIC ${BUILT_TOY_PICTURES_CPP})
target_link_libraries(playkit_built_toy_pictures PUBLIC playkit_session)
playkit_own_code(playkit_built_toy_pictures)

if(NOT PLAYKIT_BUILD_SDL)
  return()
endif()

# The toy box: the chooser on the desktop host's window, holds and covers.
add_executable(playkit-toybox ${CMAKE_SOURCE_DIR}/session/toy_box_main.cpp)
target_link_libraries(playkit-toybox PRIVATE playkit_built_toy_pictures playkit_session playkit_sdl)
# The toy box writes no PNG or WAV when it runs; only what it uses is linked.
target_link_options(playkit-toybox PRIVATE -Wl,--as-needed)
target_compile_definitions(playkit-toybox PRIVATE PLAYKIT_VERSION="${PROJECT_VERSION}")
playkit_own_code(playkit-toybox)

set(SESSION_TOY_BOX "${CMAKE_INSTALL_PREFIX}/${PLAYKIT_INSTALL_GAMESDIR}/playkit-toybox")
# The toy box's own menu entry, beside the toys' (which start each toy inside it).
set(TOY_BOX_EXEC "${SESSION_TOY_BOX}")
configure_file(${CMAKE_SOURCE_DIR}/session/playkit-toybox.desktop.in
               ${PLAYKIT_GENERATED_SHARE}/applications/playkit-toybox.desktop @ONLY)
install(FILES ${PLAYKIT_GENERATED_SHARE}/applications/playkit-toybox.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
configure_file(${CMAKE_SOURCE_DIR}/session/playkit-session.in ${CMAKE_BINARY_DIR}/playkit-session @ONLY
               FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(SESSION_EXEC "${CMAKE_INSTALL_PREFIX}/${PLAYKIT_INSTALL_GAMESDIR}/playkit-session")
configure_file(${CMAKE_SOURCE_DIR}/session/playkit-toys.desktop.in
               ${PLAYKIT_GENERATED_SHARE}/wayland-sessions/playkit-toys.desktop @ONLY)
foreach(page playkit-session playkit-toybox)
  configure_file(${CMAKE_SOURCE_DIR}/session/${page}.6.in ${PLAYKIT_GENERATED_SHARE}/man/${page}.6 @ONLY)
  install(FILES ${PLAYKIT_GENERATED_SHARE}/man/${page}.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
endforeach()

install(TARGETS playkit-toybox RUNTIME DESTINATION ${PLAYKIT_INSTALL_GAMESDIR})
install(PROGRAMS ${CMAKE_BINARY_DIR}/playkit-session DESTINATION ${PLAYKIT_INSTALL_GAMESDIR})
install(FILES ${PLAYKIT_GENERATED_SHARE}/wayland-sessions/playkit-toys.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/wayland-sessions)
