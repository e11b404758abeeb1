# Windows test programs run under Wine in the build tree's own prefix and,
# for windows, on the build tree's own X display. Two fixtures provide them:
# the prefix is made once per build tree, the display once per ctest run.

add_test(NAME wine_prefix COMMAND ${CMAKE_SOURCE_DIR}/tools/wineprefix-init ${CMAKE_BINARY_DIR})
set_tests_properties(wine_prefix PROPERTIES FIXTURES_SETUP wine TIMEOUT 900)

add_test(NAME display_start COMMAND ${CMAKE_SOURCE_DIR}/tools/xvfb-ctl start ${CMAKE_BINARY_DIR})
set_tests_properties(display_start PROPERTIES FIXTURES_SETUP display FIXTURES_REQUIRED wine)
add_test(NAME display_stop COMMAND ${CMAKE_SOURCE_DIR}/tools/xvfb-ctl stop ${CMAKE_BINARY_DIR})
set_tests_properties(display_stop PROPERTIES FIXTURES_CLEANUP display)

# add_wine_test(NAME name COMMAND target [args...] [GUI] [LABELS ...] [TIMEOUT s])
# COMMAND's first word is a target of a Windows program; it runs through the
# emulator. GUI tests hold the display fixture and run one at a time, since a
# driver finds windows by class and title.
function(add_wine_test)
  cmake_parse_arguments(T "GUI" "NAME;TIMEOUT" "COMMAND;LABELS" ${ARGN})
  add_test(NAME ${T_NAME} COMMAND ${T_COMMAND})
  set(fixtures wine)
  set(labels wine ${T_LABELS})
  if(T_GUI)
    list(APPEND fixtures display)
    list(APPEND labels gui)
    set_tests_properties(${T_NAME} PROPERTIES RESOURCE_LOCK display)
  endif()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  set_tests_properties(${T_NAME} PROPERTIES
    FIXTURES_REQUIRED "${fixtures}" LABELS "${labels}" TIMEOUT ${T_TIMEOUT})
endfunction()

# add_script_test(NAME name COMMAND script [args...] [GUI] ...): a host-side
# script that starts Windows programs itself through $WINERUN.
function(add_script_test)
  cmake_parse_arguments(T "GUI" "NAME;TIMEOUT" "COMMAND;LABELS" ${ARGN})
  add_wine_test(${ARGN})
  set_tests_properties(${T_NAME} PROPERTIES ENVIRONMENT
    "WINERUN=${CMAKE_SOURCE_DIR}/tools/winerun ${CMAKE_BINARY_DIR};BUILD_DIR=${CMAKE_BINARY_DIR};DIST_DIR=${DIST_DIR};SOURCE_DIR=${CMAKE_SOURCE_DIR}")
endfunction()

# add_script_cases(PREFIX prefix SCRIPT script.py CASES case... [LABELS ...]
# [TIMEOUT s]): one GUI script test a case, named prefix_case, that runs
# `python3 script case PAYLOAD_FILES` (the folder of the payload's files).
function(add_script_cases)
  cmake_parse_arguments(T "" "PREFIX;SCRIPT;TIMEOUT" "CASES;LABELS" ${ARGN})
  get_property(payload_build GLOBAL PROPERTY PAYLOAD_BUILD)
  list(GET payload_build 2 payload_files)
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 600)
  endif()
  foreach(case ${T_CASES})
    add_script_test(NAME ${T_PREFIX}_${case} COMMAND python3 ${T_SCRIPT} ${case} ${payload_files}
      GUI LABELS ${T_LABELS} TIMEOUT ${T_TIMEOUT})
  endforeach()
endfunction()
