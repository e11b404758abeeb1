# setup.exe and everything linked into it: small, with no C++ run-time library
# (no exceptions, no RTTI, no standard containers), one self-contained image.
add_library(installer_flags INTERFACE)
target_compile_options(installer_flags INTERFACE
  -Os -fno-exceptions -fno-rtti -fno-asynchronous-unwind-tables
  -ffunction-sections -fdata-sections -fno-ident
  # Arguments pushed rather than stored, on the 4-byte stack alignment that
  # Win32 guarantees: a sixth less code. Without stack probes no frame may
  # pass a page, which the warning keeps so.
  -mno-accumulate-outgoing-args -mno-stack-arg-probe -mpreferred-stack-boundary=2
  # No frame pointer (this target keeps one even at -Os), and functions
  # called once stay functions: another tenth less. A constructor or
  # destructor is one function that every source file shares, not a copy
  # private to each.
  -fomit-frame-pointer -fno-inline-functions-called-once -fno-declone-ctor-dtor
  -Wframe-larger-than=4000)
target_link_options(installer_flags INTERFACE -static -Wl,--gc-sections)
