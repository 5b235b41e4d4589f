# Installs the manual pages, run by the install script (cmake --install and
# cpack alike). The pages name the folder of the bundled files, which is only
# known now: cmake --install follows CMAKE_INSTALL_PREFIX (or its --prefix),
# while the Debian package installs under /usr whatever the build was
# configured for. Each page is filled in for the prefix at hand and
# compressed in the build tree, then installed.
#
# Set by the install rule: PAGES, SOURCE_DIR (the templates' folder),
# WORK_DIR, PROJECT_VERSION, DATADIR, MANDIR, GZIP.
foreach(dir DATADIR MANDIR)
  if(NOT IS_ABSOLUTE "${${dir}}")
    set(${dir} "${CMAKE_INSTALL_PREFIX}/${${dir}}")
  endif()
endforeach()
# What the templates name @DATA_FOLDER@.
set(DATA_FOLDER "${DATADIR}/tarvose")
foreach(page ${PAGES})
  configure_file(${SOURCE_DIR}/${page} ${WORK_DIR}/${page} @ONLY)
  set(IN ${WORK_DIR}/${page})
  set(OUT ${WORK_DIR}/${page}.gz)
  include(${CMAKE_CURRENT_LIST_DIR}/gzip.cmake)
  file(INSTALL ${WORK_DIR}/${page}.gz DESTINATION "${MANDIR}/man1"
       PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
endforeach()
