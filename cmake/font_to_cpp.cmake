# Builds the 8x8 font of the standard PC character set from a PSF1 console
# font with a Unicode table: code c shows the font's glyph for the Unicode
# character CP437_UNICODE[c] (cp437.cmake). Writes a C++ table of 2048 bytes:
# glyph c, row r is byte c * 8 + r, bit 7 leftmost.
#   cmake -DINPUT=font.psf.gz -DOUTPUT=font8x8.cpp -DWORK=dir -P font_to_cpp.cmake
include(${CMAKE_CURRENT_LIST_DIR}/cp437.cmake)

# Where the font has no glyph for a character, the same shape under another
# name: the set's two pointers are the fonts' triangles.
set(ALIAS_25ba 25b6)
set(ALIAS_25c4 25c0)
# Five characters of the set that no 8-row console font in Debian carries,
# drawn here row by row: peseta, reversed not, infinity, intersection,
# identical to.
set(SUPPLEMENT_20a7 f0 88 8a f7 82 82 81 00)
set(SUPPLEMENT_2310 00 00 00 fc c0 c0 00 00)
set(SUPPLEMENT_221e 00 00 6c 92 92 6c 00 00)
set(SUPPLEMENT_2229 00 78 cc cc cc cc cc 00)
set(SUPPLEMENT_2261 00 fc 00 fc 00 fc 00 00)

file(MAKE_DIRECTORY "${WORK}")
execute_process(COMMAND gzip -dc "${INPUT}" OUTPUT_FILE "${WORK}/font.psf" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cannot unpack ${INPUT}")
endif()
file(READ "${WORK}/font.psf" bytes HEX)
string(SUBSTRING "${bytes}" 0 4 magic)
string(SUBSTRING "${bytes}" 4 2 mode)
string(SUBSTRING "${bytes}" 6 2 height)
math(EXPR mode "0x${mode}")
math(EXPR has_table "${mode} & 6")
if(NOT magic STREQUAL "3604" OR NOT height STREQUAL "08" OR NOT has_table)
  message(FATAL_ERROR "${INPUT} is not a PSF1 font of 8-row glyphs with a Unicode table")
endif()
math(EXPR has_512 "${mode} & 1")
if(has_512)
  set(count 512)
else()
  set(count 256)
endif()
math(EXPR glyph_chars "${count} * 16")
string(SUBSTRING "${bytes}" 8 ${glyph_chars} glyphs)
math(EXPR table_start "8 + ${glyph_chars}")
string(SUBSTRING "${bytes}" ${table_start} -1 table)

# The table: for each glyph, its characters as 16-bit little-endian values,
# then optional sequences (after fffe), ended by ffff. GLYPH_<hex> is the
# first glyph that names the character.
string(REGEX REPLACE "(..)(..)" "\\2\\1;" table "${table}")
set(glyph 0)
set(in_sequences FALSE)
foreach(value IN LISTS table)
  if(value STREQUAL "ffff")
    math(EXPR glyph "${glyph} + 1")
    set(in_sequences FALSE)
  elseif(value STREQUAL "fffe")
    set(in_sequences TRUE)
  elseif(NOT in_sequences AND NOT DEFINED GLYPH_${value})
    set(GLYPH_${value} ${glyph})
  endif()
endforeach()

set(out "")
set(code 0)
foreach(character IN LISTS CP437_UNICODE)
  set(name ${character})
  if(NOT DEFINED GLYPH_${name} AND DEFINED ALIAS_${name})
    set(name ${ALIAS_${name}})
  endif()
  if(DEFINED GLYPH_${name})
    math(EXPR at "${GLYPH_${name}} * 16")
    string(SUBSTRING "${glyphs}" ${at} 16 rows)
    string(REGEX REPLACE "(..)" "0x\\1," rows "${rows}")
  elseif(DEFINED SUPPLEMENT_${character})
    list(TRANSFORM SUPPLEMENT_${character} PREPEND "0x" OUTPUT_VARIABLE rows)
    list(JOIN rows "," rows)
    string(APPEND rows ",")
  else()
    message(FATAL_ERROR "${INPUT} has no glyph for U+${character} (code ${code})")
  endif()
  string(APPEND out "${rows}")
  math(EXPR code "${code} + 1")
endforeach()
file(WRITE "${OUTPUT}" "// Generated from ${INPUT} through the PC character set; do not edit.\n#include \"playkit/font.hpp\"\nnamespace playkit {\nconst std::uint8_t font_8x8[256 * 8] = {${out}};\n}\n")
