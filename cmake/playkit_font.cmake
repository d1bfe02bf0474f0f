# The 8x8 character font of the graphics modes' text: the standard PC
# character set, taken from a Debian console font through its Unicode table
# at build time, so that the toys read no files at run time.
# Sets PLAYKIT_FONT_CPP to the generated source, for the library's sources.
set(PLAYKIT_CONSOLE_FONT "/usr/share/consolefonts/Uni2-VGA8.psf.gz" CACHE FILEPATH "8x8 PSF font with a Unicode table")
set(PLAYKIT_FONT_CPP "${CMAKE_BINARY_DIR}/generated/font8x8.cpp")
add_custom_command(
  OUTPUT "${PLAYKIT_FONT_CPP}"
  COMMAND ${CMAKE_COMMAND} -DINPUT=${PLAYKIT_CONSOLE_FONT} -DOUTPUT=${PLAYKIT_FONT_CPP}
          -DWORK=${CMAKE_BINARY_DIR}/generated -P ${CMAKE_CURRENT_LIST_DIR}/font_to_cpp.cmake
  DEPENDS "${PLAYKIT_CONSOLE_FONT}" ${CMAKE_CURRENT_LIST_DIR}/font_to_cpp.cmake ${CMAKE_CURRENT_LIST_DIR}/cp437.cmake
  COMMENT "Converting the 8x8 console font")
