# The 8x8 character font of the graphics modes' text, converted from a Debian
# console font at build time so that the toys read no files at run time.
# Sets PLAYKIT_FONT_CPP to the generated source, for the library's sources.
set(PLAYKIT_FONT_SOURCE "/usr/share/consolefonts/cp850-8x8.psf.gz" CACHE FILEPATH "8x8 PSF font")
set(PLAYKIT_FONT_CPP "${CMAKE_BINARY_DIR}/generated/font8x8.cpp")
add_custom_command(
  OUTPUT "${PLAYKIT_FONT_CPP}"
  COMMAND ${CMAKE_COMMAND} -DINPUT=${PLAYKIT_FONT_SOURCE} -DOUTPUT=${PLAYKIT_FONT_CPP}
          -DWORK=${CMAKE_BINARY_DIR}/generated -P ${CMAKE_CURRENT_LIST_DIR}/font_to_cpp.cmake
  DEPENDS "${PLAYKIT_FONT_SOURCE}" ${CMAKE_CURRENT_LIST_DIR}/font_to_cpp.cmake
  COMMENT "Converting the 8x8 console font")
