# The headless host: virtual time, scripted keys, PNG and sound output.
# Shared by the native and fuzz builds, after cmake/playkit.cmake.
find_package(PNG REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(SNDFILE REQUIRED IMPORTED_TARGET sndfile)

# The output files that never lose what they replace, and the PNG writer:
# the headless host's, and the chooser's picture for the session's tests.
file(GLOB FILES_SOURCES CONFIGURE_DEPENDS ${PLAYKIT_ROOT}/hosts/files/*.cpp)
add_library(playkit_files STATIC ${FILES_SOURCES})
target_include_directories(playkit_files PUBLIC ${PLAYKIT_ROOT}/hosts)
target_link_libraries(playkit_files PUBLIC playkit_host_common PNG::PNG)
playkit_own_code(playkit_files)

file(GLOB HEADLESS_SOURCES CONFIGURE_DEPENDS ${PLAYKIT_ROOT}/hosts/headless/*.cpp)
add_library(playkit_headless STATIC ${HEADLESS_SOURCES})
target_include_directories(playkit_headless PUBLIC ${PLAYKIT_ROOT}/hosts)
target_link_libraries(playkit_headless PUBLIC playkit_host_common playkit_files PkgConfig::SNDFILE)
playkit_own_code(playkit_headless)
