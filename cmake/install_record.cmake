# What `cmake --install` makes, so that scripts/uninstall.sh can take all of
# it away again: the files are in install_manifest.txt (CMake's own list), and
# the folders that the install creates go into install_folders.txt, since
# CMake lists none. Included before any other install rule, so that its rule
# looks at the folders before anything is installed; the folders' list is
# written once every rule is known (playkit_record_install_folders, at the end
# of the top-level CMakeLists.txt).
set(PLAYKIT_INSTALL_FOLDERS_LIST "${CMAKE_BINARY_DIR}/install_folders.cmake")
install(CODE "set(PLAYKIT_INSTALL_FOLDERS_LIST \"${PLAYKIT_INSTALL_FOLDERS_LIST}\")")
install(CODE [[
  include("${PLAYKIT_INSTALL_FOLDERS_LIST}")
  set(root "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
  set(created "")
  foreach(folder IN LISTS playkit_install_folders)
    # The folder and each of its parents up to the first that exists (the
    # prefix too, when the install makes it).
    set(path "${root}/${folder}")
    while(path AND NOT EXISTS "${path}")
      list(APPEND created "${path}")
      get_filename_component(parent "${path}" DIRECTORY)
      if(parent STREQUAL path)
        break()
      endif()
      set(path "${parent}")
    endwhile()
  endforeach()
  # Kept from earlier installs: a folder made by the first one exists at the
  # second, and is still the install's to take away.
  set(record "${playkit_install_build_dir}/install_folders.txt")
  if(EXISTS "${record}")
    file(STRINGS "${record}" earlier)
    list(APPEND created ${earlier})
  endif()
  list(REMOVE_DUPLICATES created)
  list(SORT created)
  list(JOIN created "\n" text)
  file(WRITE "${record}" "${text}\n")
]])

# The folders the install rules write into, relative to the prefix: every
# install rule's DESTINATION. Called once all of them are declared.
function(playkit_record_install_folders)
  set(folders ${CMAKE_INSTALL_BINDIR} ${CMAKE_INSTALL_MANDIR}/man1)
  if(PLAYKIT_BUILD_SDL)
    list(APPEND folders ${PLAYKIT_INSTALL_GAMESDIR} ${CMAKE_INSTALL_DATADIR}/applications
         ${CMAKE_INSTALL_DATADIR}/metainfo ${CMAKE_INSTALL_MANDIR}/man6 ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
    foreach(size IN LISTS PLAYKIT_ICON_SIZES)
      list(APPEND folders ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
    endforeach()
  endif()
  file(WRITE "${PLAYKIT_INSTALL_FOLDERS_LIST}"
       "set(playkit_install_folders \"${folders}\")\nset(playkit_install_build_dir \"${CMAKE_BINARY_DIR}\")\n")
endfunction()
