# The toys' session: the chooser (a state machine and its picture in the
# library playkit_session, which the unit tests link; a thin SDL front end in
# playkit-chooser), the session program that runs cage with the chooser, and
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

add_library(playkit_session STATIC
  ${CMAKE_SOURCE_DIR}/session/chooser_state.cpp
  ${CMAKE_SOURCE_DIR}/session/chooser_picture.cpp
  ${CMAKE_SOURCE_DIR}/session/toy_pictures.cpp
  ${CMAKE_SOURCE_DIR}/session/toy_process.cpp
  ${CMAKE_BINARY_DIR}/generated/demo_keys.cpp)
target_include_directories(playkit_session PUBLIC ${CMAKE_SOURCE_DIR}/session)
target_link_libraries(playkit_session PUBLIC playkit_toys playkit_headless)
playkit_own_code(playkit_session)

if(NOT PLAYKIT_BUILD_SDL)
  return()
endif()

add_executable(playkit-chooser ${CMAKE_SOURCE_DIR}/session/chooser_main.cpp)
target_link_libraries(playkit-chooser PRIVATE playkit_session SDL2::SDL2)
# The chooser writes no PNG or WAV in the session; only what it uses is linked.
target_link_options(playkit-chooser PRIVATE -Wl,--as-needed)
target_compile_definitions(playkit-chooser PRIVATE PLAYKIT_VERSION="${PROJECT_VERSION}")
playkit_own_code(playkit-chooser)

set(SESSION_CHOOSER "${CMAKE_INSTALL_PREFIX}/${PLAYKIT_INSTALL_GAMESDIR}/playkit-chooser")
configure_file(${CMAKE_SOURCE_DIR}/session/playkit-session.in ${CMAKE_BINARY_DIR}/playkit-session @ONLY
               FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(SESSION_EXEC "${CMAKE_INSTALL_PREFIX}/${PLAYKIT_INSTALL_GAMESDIR}/playkit-session")
configure_file(${CMAKE_SOURCE_DIR}/session/playkit-toys.desktop.in
               ${PLAYKIT_GENERATED_SHARE}/wayland-sessions/playkit-toys.desktop @ONLY)
foreach(page playkit-session playkit-chooser)
  configure_file(${CMAKE_SOURCE_DIR}/session/${page}.6.in ${PLAYKIT_GENERATED_SHARE}/man/${page}.6 @ONLY)
  install(FILES ${PLAYKIT_GENERATED_SHARE}/man/${page}.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
endforeach()

install(TARGETS playkit-chooser RUNTIME DESTINATION ${PLAYKIT_INSTALL_GAMESDIR})
install(PROGRAMS ${CMAKE_BINARY_DIR}/playkit-session DESTINATION ${PLAYKIT_INSTALL_GAMESDIR})
install(FILES ${PLAYKIT_GENERATED_SHARE}/wayland-sessions/playkit-toys.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/wayland-sessions)
