# setup.exe and everything linked into it: small, with no C++ run-time library
# (no exceptions, no RTTI, no standard containers), one self-contained image.
add_library(installer_flags INTERFACE)
target_compile_options(installer_flags INTERFACE
  -Os -fno-exceptions -fno-rtti -fno-asynchronous-unwind-tables
  -ffunction-sections -fdata-sections -fno-ident)
target_link_options(installer_flags INTERFACE -static -Wl,--gc-sections)
target_include_directories(installer_flags INTERFACE ${CMAKE_SOURCE_DIR}/installer)
