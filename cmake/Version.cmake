# The version of setup.exe and the uninstaller: the manifest's last line. The
# version resource gives it as text and as four numbers ("1.05.001" gives
# 1,5,1,0). Both programs include the header SetupVersion.h from the target
# setup_version, and the version block common/Version.rc.
set(manifest ${CMAKE_SOURCE_DIR}/installer/payload/file.lst)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${manifest})
file(STRINGS ${manifest} manifest_lines)
list(GET manifest_lines -1 SETUP_VERSION_TEXT)
string(REPLACE "." ";" parts "${SETUP_VERSION_TEXT}")
set(numbers "")
foreach(part ${parts})
  math(EXPR part "${part}")
  list(APPEND numbers ${part})
endforeach()
list(LENGTH numbers count)
while(count LESS 4)
  list(APPEND numbers 0)
  math(EXPR count "${count} + 1")
endwhile()
list(JOIN numbers "," SETUP_VERSION_NUMBERS)
list(JOIN numbers "." SETUP_VERSION_DOTTED)
set(version_dir ${CMAKE_BINARY_DIR}/version)
file(CONFIGURE OUTPUT ${version_dir}/SetupVersion.h CONTENT
"#define SETUP_VERSION_TEXT \"${SETUP_VERSION_TEXT}\"\n#define SETUP_VERSION_NUMBERS ${SETUP_VERSION_NUMBERS}\n")
add_library(setup_version INTERFACE)
target_include_directories(setup_version INTERFACE ${version_dir} ${CMAKE_SOURCE_DIR}/common)
