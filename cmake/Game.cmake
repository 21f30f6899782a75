# SPDX-FileCopyrightText: 2027 The Glimmerflask developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The whole program as a library (whole-program tests call it) and the game executable, written into the game
# folder beside its assets.
if(TARGET app AND TARGET screen AND TARGET scores)
  add_library(game STATIC ${PROJECT_SOURCE_DIR}/src/app/program.cpp ${PROJECT_SOURCE_DIR}/src/app/sheet_sides.cpp
    ${PROJECT_SOURCE_DIR}/src/app/entry.cpp)
  target_link_libraries(game PUBLIC app screen scores ui audio rules platform)
  add_executable(glimmerflask ${PROJECT_SOURCE_DIR}/src/app/main.cpp)
  target_link_libraries(glimmerflask PRIVATE game)
  set_target_properties(glimmerflask PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${GAME_DIR})
  if(TARGET assets)
    add_dependencies(glimmerflask assets)
  endif()
  if(TARGET translations)
    add_dependencies(glimmerflask translations)
  endif()
endif()
