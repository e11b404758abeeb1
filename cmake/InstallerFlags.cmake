# setup.exe and everything linked into it: small, with no C++ run-time library
# (no exceptions, no RTTI, no standard containers), one self-contained image.
add_library(installer_flags INTERFACE)
# How the code is made: when each source file is compiled, and again when
# the two programs are optimised whole at their link (below).
set(INSTALLER_CODE_FLAGS
  -Os -fno-exceptions -fno-rtti -fno-asynchronous-unwind-tables
  # Arguments pushed rather than stored, on the 4-byte stack alignment that
  # Win32 guarantees: a sixth less code. Without stack probes no frame may
  # pass a page, which the warning keeps so.
  -mno-accumulate-outgoing-args -mno-stack-arg-probe -mpreferred-stack-boundary=2
  # No frame pointer (this target keeps one even at -Os), and functions
  # called once stay functions: another tenth less. A constructor or
  # destructor is one function that every source file shares, not a copy
  # private to each.
  -fomit-frame-pointer -fno-inline-functions-called-once -fno-declone-ctor-dtor)
target_compile_options(installer_flags INTERFACE ${INSTALLER_CODE_FLAGS}
  -ffunction-sections -fdata-sections -fno-ident -Wframe-larger-than=4000
  # Each object carries the compiler's intermediate code beside its machine
  # code: the two programs are optimised whole at their link (below), any
  # other program links the machine code as it is.
  -flto -ffat-lto-objects)
# Any other program that links them takes their machine code: the linker's
# plug-in would take the intermediate code instead.
target_link_options(installer_flags INTERFACE -static -Wl,--gc-sections
  $<$<NOT:$<BOOL:$<TARGET_PROPERTY:WHOLE_PROGRAM>>>:-fno-use-linker-plugin>)

# setup.exe and the uninstaller optimised as one unit at their link: calls
# across source files inlined or dropped, and the glue of their arguments
# with them. The link compiles again, in one part, as the sources were.
function(optimise_whole_program target)
  set_target_properties(${target} PROPERTIES WHOLE_PROGRAM ON)
  target_link_options(${target} PRIVATE -flto=1 -flto-partition=one ${INSTALLER_CODE_FLAGS})
endfunction()
