# What `cmake --install` makes, so that scripts/uninstall.sh can take all of
# it away again: the files are in install_manifest.txt (CMake's own list), and
# the folders that the install creates go into install_folders.txt, since
# CMake lists none. Included before any other install rule, so that its rule
# looks at the folders before anything is installed. The folders are every
# DESTINATION under the prefix, as the generated install script names them.
install(CODE [[
  file(STRINGS "${CMAKE_CURRENT_LIST_FILE}" rules REGEX "file\\(INSTALL DESTINATION ")
  set(root "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
  set(created "")
  foreach(rule IN LISTS rules)
    if(NOT rule MATCHES "DESTINATION \"[$]{CMAKE_INSTALL_PREFIX}/([^\"]*)\"")
      continue()
    endif()
    # The folder and each of its parents up to the first that exists (the
    # prefix too, when the install makes it).
    set(path "${root}/${CMAKE_MATCH_1}")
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
  get_filename_component(build_dir "${CMAKE_CURRENT_LIST_FILE}" DIRECTORY)
  set(record "${build_dir}/install_folders.txt")
  if(EXISTS "${record}")
    file(STRINGS "${record}" earlier)
    list(APPEND created ${earlier})
  endif()
  list(REMOVE_DUPLICATES created)
  list(SORT created)
  list(JOIN created "\n" text)
  file(WRITE "${record}" "${text}\n")
]])
