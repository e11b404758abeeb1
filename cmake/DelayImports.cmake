# add_delay_imports(target DEF file.def [IN_PLACE_OF lib...]): an interface
# target that links the delay-import library of the system DLL that the .def
# file names (its LIBRARY line), for the functions it lists, decorated as the
# compiler calls them (NAME@bytes; "NAME == EXPORT" where the DLL exports the
# function under another name). Each is bound at its first call, not at load
# time: the library's thunks call __delayLoadHelper2, which loads the DLL and
# finds the function; the program defines it (installer/DelayLoad.cpp).
#
# The library goes on the link line before the system import libraries named
# by IN_PLACE_OF, so that its symbols win over theirs. A function that it does
# not list comes from the system's import library instead, and brings its DLL
# in at load time.
function(add_delay_imports target)
  cmake_parse_arguments(D "" "DEF" "IN_PLACE_OF" ${ARGN})
  get_filename_component(def ${D_DEF} ABSOLUTE)
  get_filename_component(name ${def} NAME_WE)
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/delayed)
  # dlltool names the archive's members and symbols after the output path:
  # a path relative to the output folder keeps the build folder out of them.
  set(lib ${name}-delayed.a)
  file(MAKE_DIRECTORY ${dir})
  add_custom_command(OUTPUT ${dir}/${lib}
    COMMAND ${CMAKE_DLLTOOL} --kill-at --input-def ${def} --output-delaylib ${lib}
    WORKING_DIRECTORY ${dir}
    DEPENDS ${def} VERBATIM
    COMMENT "Delay-import library for ${name}")
  add_custom_target(${target}_lib DEPENDS ${dir}/${lib})
  add_library(${target} INTERFACE)
  # A library's dependencies follow it on the link line.
  target_link_libraries(${target} INTERFACE ${dir}/${lib} ${D_IN_PLACE_OF})
  add_dependencies(${target} ${target}_lib)
  # Each function's thunk, which its import slot holds until the first call,
  # is reached from that slot alone, and ld's --gc-sections follows no
  # reference out of the import tables: named as undefined, each is kept.
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${def})
  file(STRINGS ${def} lines)
  set(exports OFF)
  foreach(line IN LISTS lines)
    if(line MATCHES "^EXPORTS")
      set(exports ON)
    elseif(exports AND line MATCHES "^([A-Za-z_][A-Za-z0-9_]*(@[0-9]+)?)")
      target_link_options(${target} INTERFACE -Wl,--undefined=_${CMAKE_MATCH_1})
    endif()
  endforeach()
endfunction()
