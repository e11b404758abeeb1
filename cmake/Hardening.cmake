# harden_windows_program(target): the image flags of a program that runs with
# its user's highest rights. A base relocation table and DYNAMIC_BASE, so that
# the loader may place the image at a random address (the preferred base that
# make_reproducible fixes stays in the header, and the bytes stay the same from
# build to build); NX_COMPAT: no code runs from data pages; TERMINAL_SERVER_AWARE:
# no compatibility shims on a terminal server; NO_SEH: the image registers no
# exception handlers (it is built without exceptions), so none of its
# addresses can serve as one.
function(harden_windows_program target)
  target_link_options(${target} PRIVATE
    -Wl,--dynamicbase,--enable-reloc-section,--nxcompat,--tsaware,--no-seh)
endfunction()
