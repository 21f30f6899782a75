# SPDX-FileCopyrightText: 2027 The Glimmerflask developers
# SPDX-License-Identifier: GPL-3.0-or-later
# What `cmake --install` puts where, in Debian's layout for games (InstallDirs.cmake): the executable, the
# desktop entry, the AppStream metadata and the man page here; the pictures, sounds, music and icons in
# assets/CMakeLists.txt, beside the rules that make them.
set(DIST ${PROJECT_SOURCE_DIR}/dist)
set(DIST_OUT ${CMAKE_BINARY_DIR}/dist)

configure_file(${DIST}/glimmerflask.desktop.in ${DIST_OUT}/${GLIMMER_APP_ID}.desktop @ONLY)
configure_file(${DIST}/glimmerflask.metainfo.xml.in ${DIST_OUT}/${GLIMMER_APP_ID}.metainfo.xml @ONLY)
configure_file(${DIST}/glimmerflask.6.in ${DIST_OUT}/glimmerflask.6 @ONLY)

if(TARGET glimmerflask)
  install(TARGETS glimmerflask RUNTIME DESTINATION ${GLIMMER_INSTALL_GAMESDIR})
endif()
install(FILES ${DIST_OUT}/${GLIMMER_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${DIST_OUT}/${GLIMMER_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${DIST_OUT}/glimmerflask.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
