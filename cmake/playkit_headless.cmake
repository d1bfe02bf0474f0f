# The headless host: virtual time, scripted keys, PNG and sound output.
# Shared by the native and fuzz builds, after cmake/playkit.cmake.
find_package(PNG REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(SNDFILE REQUIRED IMPORTED_TARGET sndfile)

file(GLOB HEADLESS_SOURCES CONFIGURE_DEPENDS ${PLAYKIT_ROOT}/hosts/headless/*.cpp)
add_library(playkit_headless STATIC ${HEADLESS_SOURCES})
target_include_directories(playkit_headless PUBLIC ${PLAYKIT_ROOT}/hosts)
target_link_libraries(playkit_headless PUBLIC playkit_host_common PNG::PNG PkgConfig::SNDFILE)
playkit_own_code(playkit_headless)
