# SPDX-FileCopyrightText: 2027 The Glimmerflask developers
# SPDX-License-Identifier: GPL-3.0-or-later
# What `cmake --install` puts where, in Debian's layout for games (InstallDirs.cmake): the executable, the
# desktop entry, the AppStream metadata and the man page here; the pictures, sounds, music and icons in
# assets/CMakeLists.txt, beside the rules that make them.
set(DIST ${PROJECT_SOURCE_DIR}/dist)
set(DIST_OUT ${CMAKE_BINARY_DIR}/dist)

configure_file(${DIST}/glimmerflask.desktop.in ${DIST_OUT}/${GLIMMER_APP_ID}.desktop.in @ONLY)
configure_file(${DIST}/glimmerflask.metainfo.xml.in ${DIST_OUT}/${GLIMMER_APP_ID}.metainfo.xml.in @ONLY)
configure_file(${DIST}/glimmerflask.6.in ${DIST_OUT}/glimmerflask.6 @ONLY)

# The desktop entry and the metadata in every language of po/: msgfmt merges each catalogue's translations of
# their texts into them. It reads the catalogues from one folder with a LINGUAS file naming them, made here
# from the catalogues there are; English is these texts' own language, so its catalogue is left out.
set(merge_dir ${CMAKE_BINARY_DIR}/po-merge)
file(GLOB dist_catalogues CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/po/*.po)
set(linguas "")
list(FILTER dist_catalogues EXCLUDE REGEX "/en\\.po$")
foreach(po ${dist_catalogues})
  get_filename_component(lang ${po} NAME_WE)
  string(APPEND linguas "${lang}\n")
  configure_file(${po} ${merge_dir}/${lang}.po COPYONLY)
endforeach()
file(WRITE ${merge_dir}/LINGUAS "${linguas}")
foreach(merge "desktop;${GLIMMER_APP_ID}.desktop" "xml;${GLIMMER_APP_ID}.metainfo.xml")
  list(GET merge 0 kind)
  list(GET merge 1 name)
  add_custom_command(OUTPUT ${DIST_OUT}/${name}
    COMMAND ${MSGFMT} --${kind} --template=${DIST_OUT}/${name}.in -d ${merge_dir} -o ${DIST_OUT}/${name}
    DEPENDS ${DIST_OUT}/${name}.in ${dist_catalogues}
    COMMENT "Translating ${name}"
    VERBATIM)
endforeach()
add_custom_target(dist_files ALL DEPENDS ${DIST_OUT}/${GLIMMER_APP_ID}.desktop
  ${DIST_OUT}/${GLIMMER_APP_ID}.metainfo.xml)

if(TARGET glimmerflask)
  install(TARGETS glimmerflask RUNTIME DESTINATION ${GLIMMER_INSTALL_GAMESDIR})
endif()
install(FILES ${DIST_OUT}/${GLIMMER_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${DIST_OUT}/${GLIMMER_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${DIST_OUT}/glimmerflask.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
