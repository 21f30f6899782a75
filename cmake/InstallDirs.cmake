# SPDX-FileCopyrightText: 2027 The Glimmerflask developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Debian's layout for games: the executable in PREFIX/games, its data in PREFIX/share/games/glimmerflask. The
# game finds its data relative to its own folder, so only that relative path is built into it.
include(GNUInstallDirs)
set(GLIMMER_INSTALL_GAMESDIR games CACHE STRING "Folder of the executable, under the install prefix")
set(GLIMMER_INSTALL_DATADIR ${CMAKE_INSTALL_DATADIR}/games/glimmerflask
    CACHE STRING "Folder of the pictures, sounds and music, under the install prefix")
foreach(dir GLIMMER_INSTALL_GAMESDIR GLIMMER_INSTALL_DATADIR)
  if(IS_ABSOLUTE "${${dir}}")
    message(FATAL_ERROR "${dir} must be relative to the install prefix, so that the install can move")
  endif()
endforeach()
file(RELATIVE_PATH GLIMMER_DATA_FROM_PROGRAM /prefix/${GLIMMER_INSTALL_GAMESDIR} /prefix/${GLIMMER_INSTALL_DATADIR})
# The hicolor icon theme's folder relative to the executable's, where the game finds its window's icon; the
# build renders the icons into the same place relative to the game folder.
file(RELATIVE_PATH GLIMMER_ICONS_FROM_PROGRAM /prefix/${GLIMMER_INSTALL_GAMESDIR}
     /prefix/${CMAKE_INSTALL_DATADIR}/icons/hicolor)
