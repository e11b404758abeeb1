# add_delay_imports(target DEF file.def [IN_PLACE_OF lib...]): an interface
# target that links the delay-import library of the system DLL that the .def
# file names (its LIBRARY line), for the functions it lists, decorated as the
# compiler calls them (NAME@bytes; "NAME == EXPORT" where the DLL exports the
# function under another name). Each is bound at its first call, not at load
# time: the toolchain's thunks call __delayLoadHelper2 (libmingwex), which
# loads the DLL and finds the function through the program's hooks
# (__pfnDliNotifyHook2, __pfnDliFailureHook2).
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
  target_link_libraries(${target} INTERFACE ${dir}/${lib} ${D_IN_PLACE_OF} delay_load_helper)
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

# The toolchain's helper, __delayLoadHelper2, as libmingwex.a has it but
# without its unwinding tables and compiler tag: programs built without
# exceptions never unwind through it, and the tables would add a section of
# their own to the image.
function(add_delay_load_helper)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libmingwex.a
    OUTPUT_VARIABLE archive OUTPUT_STRIP_TRAILING_WHITESPACE)
  execute_process(COMMAND ${CMAKE_AR} t ${archive} OUTPUT_VARIABLE members)
  if(NOT members MATCHES "([^\n]*delayimp\\.o)")
    message(FATAL_ERROR "No __delayLoadHelper2 in ${archive}")
  endif()
  set(member ${CMAKE_MATCH_1})
  set(dir ${CMAKE_BINARY_DIR}/delayed)
  set(helper ${dir}/delayimp.o)
  file(MAKE_DIRECTORY ${dir})
  add_custom_command(OUTPUT ${helper}
    COMMAND ${CMAKE_AR} x ${archive} ${member}
    COMMAND ${CMAKE_OBJCOPY} --remove-section=.eh_frame --remove-section=.rdata$zzz ${member} ${helper}
    COMMAND ${CMAKE_COMMAND} -E remove ${member}
    WORKING_DIRECTORY ${dir}
    DEPENDS ${archive} VERBATIM
    COMMENT "The delay-load helper without its unwinding tables")
  add_custom_target(delay_load_helper_object DEPENDS ${helper})
  add_library(delay_load_helper INTERFACE)
  target_link_libraries(delay_load_helper INTERFACE ${helper})
  add_dependencies(delay_load_helper delay_load_helper_object)
endfunction()
add_delay_load_helper()
