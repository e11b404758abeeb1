/* TovrelX: code and constant tables in one section, then the export
   directory, the version resource and the base relocations; nothing else.
   The library keeps no writable data, so there is no .data or .bss: should
   either ever appear, ld places it as a section of its own, in plain view. */
SECTIONS
{
  . = SIZEOF_HEADERS;
  . = ALIGN(__section_alignment__);
  .text __image_base__ + (__section_alignment__ < 0x1000 ? . : __section_alignment__) :
  {
    *(.text) *(SORT(.text$*)) *(.text.*)
    *(.rdata) *(SORT(.rdata$*))
  }
  .edata BLOCK(__section_alignment__) : { *(.edata) }
  .rsrc BLOCK(__section_alignment__) : SUBALIGN(4) { KEEP (*(.rsrc)) KEEP (*(.rsrc$*)) }
  .reloc BLOCK(__section_alignment__) : { *(.reloc) }
  /DISCARD/ : { *(.drectve) *(.note.GNU-stack) *(.gnu.lto_*) *(.debug$*) }
}
