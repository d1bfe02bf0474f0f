# What installs with the toys besides the programs: a menu entry, software-centre
# data and a manual page for each toy, its icon in the hicolor theme as SVG and
# as PNG at the sizes menus ask for. Included from
# programs.cmake once the programs and PLAYKIT_INSTALL_GAMESDIR are known.

# The project's reverse-domain name, the start of every software-centre id.
set(PLAYKIT_APPSTREAM_PREFIX "org.playkittoys")
# The toys have no web site of their own: software-centre data names a
# homepage, and screenshots (which software centres fetch from the web), only
# when a build is given real addresses, so that it names none that cannot be
# reached.
set(PLAYKIT_HOMEPAGE "" CACHE STRING "The toys' homepage for software centres (none when empty)")
set(PLAYKIT_SCREENSHOT_URL "" CACHE STRING "Where data/screenshots/ is published (none when empty)")
set(TOY_APPSTREAM_HOMEPAGE "")
if(PLAYKIT_HOMEPAGE)
  set(TOY_APPSTREAM_HOMEPAGE "\n  <url type=\"homepage\">${PLAYKIT_HOMEPAGE}</url>")
endif()
set(PLAYKIT_ICON_SIZES 48 64 128)
# The release that the software centres list; keep it with debian/changelog.
set(PLAYKIT_RELEASE_DATE "2026-12-23")

# PNG icons are drawn from the SVG at build time.
find_program(RSVG_CONVERT rsvg-convert)
if(NOT RSVG_CONVERT)
  message(WARNING "rsvg-convert (librsvg2-bin) not found: the PNG icons are not built or installed")
endif()

set(PLAYKIT_GENERATED_SHARE "${CMAKE_BINARY_DIR}/share")
set(PLAYKIT_ICON_FILES "")
foreach(TOY_NAME IN LISTS PLAYKIT_PROGRAMS)
  set(TOY_SUMMARY "${${TOY_NAME}_summary}")
  set(TOY_DESCRIPTION "${${TOY_NAME}_description}")
  set(TOY_QUIT "${${TOY_NAME}_quit}")
  set(TOY_ENDS "${${TOY_NAME}_web_end}")
  set(TOY_MENU_NAME "${${TOY_NAME}_menu_name}")
  set(TOY_APPSTREAM_SCREENSHOTS "")
  if(PLAYKIT_SCREENSHOT_URL)
    set(TOY_APPSTREAM_SCREENSHOTS "\n  <screenshots>\n    <screenshot type=\"default\">
      <caption>${TOY_NAME} after a few minutes of play</caption>
      <image>${PLAYKIT_SCREENSHOT_URL}/${TOY_NAME}.png</image>\n    </screenshot>\n  </screenshots>")
  endif()
  set(TOY_EXEC "${CMAKE_INSTALL_PREFIX}/${PLAYKIT_INSTALL_GAMESDIR}/${TOY_NAME}")
  set(TOY_DESKTOP_ID "${TOY_NAME}.desktop")
  set(TOY_APPSTREAM_ID "${PLAYKIT_APPSTREAM_PREFIX}.${TOY_NAME}")
  string(TOUPPER "${TOY_NAME}" TOY_NAME_UPPER)
  # The manual page names the other toys, not itself.
  set(TOY_SEE_ALSO "")
  foreach(other IN LISTS PLAYKIT_PROGRAMS)
    if(NOT other STREQUAL TOY_NAME)
      string(APPEND TOY_SEE_ALSO ".BR ${other} (6),\n")
    endif()
  endforeach()

  configure_file(${CMAKE_SOURCE_DIR}/data/toy.desktop.in ${PLAYKIT_GENERATED_SHARE}/applications/${TOY_DESKTOP_ID} @ONLY)
  configure_file(${CMAKE_SOURCE_DIR}/data/toy.metainfo.xml.in
                 ${PLAYKIT_GENERATED_SHARE}/metainfo/${TOY_APPSTREAM_ID}.metainfo.xml @ONLY)
  configure_file(${CMAKE_SOURCE_DIR}/data/toy.6.in ${PLAYKIT_GENERATED_SHARE}/man/${TOY_NAME}.6 @ONLY)
  install(FILES ${PLAYKIT_GENERATED_SHARE}/applications/${TOY_DESKTOP_ID} DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${PLAYKIT_GENERATED_SHARE}/metainfo/${TOY_APPSTREAM_ID}.metainfo.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  install(FILES ${PLAYKIT_GENERATED_SHARE}/man/${TOY_NAME}.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

  set(svg ${CMAKE_SOURCE_DIR}/data/icons/${TOY_NAME}.svg)
  install(FILES ${svg} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
  if(RSVG_CONVERT)
    foreach(size IN LISTS PLAYKIT_ICON_SIZES)
      set(dir ${PLAYKIT_GENERATED_SHARE}/icons/hicolor/${size}x${size}/apps)
      add_custom_command(
        OUTPUT ${dir}/${TOY_NAME}.png
        COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
        COMMAND ${RSVG_CONVERT} --width ${size} --height ${size} --output ${dir}/${TOY_NAME}.png ${svg}
        DEPENDS ${svg}
        COMMENT "Drawing the ${size}x${size} icon of ${TOY_NAME}")
      list(APPEND PLAYKIT_ICON_FILES ${dir}/${TOY_NAME}.png)
      install(FILES ${dir}/${TOY_NAME}.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
    endforeach()
  endif()
endforeach()
add_custom_target(playkit_icons ALL DEPENDS ${PLAYKIT_ICON_FILES})
