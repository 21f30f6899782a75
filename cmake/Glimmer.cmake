# SPDX-FileCopyrightText: 2027 The Glimmerflask developers
# SPDX-License-Identifier: GPL-3.0-or-later
# glimmer_library(name SOURCES...): one static library per subsystem folder, includes rooted at src/.
function(glimmer_library name)
  add_library(${name} STATIC ${ARGN})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
endfunction()

# A sanitised test program reports every block it never freed when it ends, whatever ASAN_OPTIONS the run was
# given otherwise (LeakSanitizer reads its own options last); tests/lsan.supp names the few blocks that the
# libraries themselves keep for the whole process. One variable only: gtest_discover_tests keeps just the first
# item of a list given to a property.
set(GLIMMER_LEAK_CHECK
  "LSAN_OPTIONS=string_append::suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0:detect_leaks=1")

# glimmer_test(name SOURCES... LIBS libs...): a GoogleTest program registered with CTest. Tests run in the
# game folder under SDL's dummy video driver and OpenAL's null back end, so they need no display or sound card.
function(glimmer_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${GAME_DIR}
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy;ALSOFT_DRIVERS=null;GLIMMER_SOURCE_DIR=${PROJECT_SOURCE_DIR};GLIMMER_GAME_DIR=${GAME_DIR}"
               ENVIRONMENT_MODIFICATION "${GLIMMER_LEAK_CHECK}"
               TIMEOUT 600)
endfunction()
