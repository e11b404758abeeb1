# The payload that setup.exe carries.
#
# installer/payload/file.lst is the one list of what the installer writes. The
# build reads it with payload-rc, a host tool that shares the manifest's rules
# with MyTools (common/Manifest.h), and embeds every entry as an RCDATA resource under
# language 1045, named by the resource-name rule, and the manifest itself as
# FILE_LST. TOVRELX_NL is the TovrelX.dll just built; the other files come from
# PAYLOAD_DIR or, without one, from stand-ins of the shipped files' sizes.
# Beside them, setup.rc embeds the licence text and the uninstaller, both
# LZNT1-compressed here. The resource CHECKSUMS records the size and CRC-32
# of each of these, by which setup refuses itself when damaged.
#
# Targets: payload and payload_without_manifest (object libraries of
# resources), carried_resources (the compressed licence and uninstaller).
# add_payload_library() makes more variants.

# The host tool, built with the host's compiler: the build runs it.
find_program(HOST_CXX NAMES c++ g++ REQUIRED)
set(payload_tool ${CMAKE_BINARY_DIR}/tools/payload-rc)
add_custom_command(OUTPUT ${payload_tool}
  COMMAND ${HOST_CXX} -std=c++17 -O2 -Wall -Wextra -I${CMAKE_SOURCE_DIR}/common
          -o ${payload_tool} ${CMAKE_SOURCE_DIR}/tools/payload-rc.cpp
  DEPENDS ${CMAKE_SOURCE_DIR}/tools/payload-rc.cpp ${CMAKE_SOURCE_DIR}/common/Manifest.h ${CMAKE_SOURCE_DIR}/common/Crc32.h
  COMMENT "Building the host tool payload-rc")

set(payload_manifest ${CMAKE_CURRENT_LIST_DIR}/payload/file.lst)
if(PAYLOAD_DIR)
  get_filename_component(payload_files "${PAYLOAD_DIR}" ABSOLUTE BASE_DIR ${CMAKE_SOURCE_DIR})
  if(NOT IS_DIRECTORY "${payload_files}")
    message(FATAL_ERROR "PAYLOAD_DIR ${PAYLOAD_DIR} is not a folder")
  endif()
  set(payload_stamp)
else()
  set(payload_files ${CMAKE_BINARY_DIR}/installer/payload-standins)
  set(payload_stamp ${payload_files}/standins.stamp)
  add_custom_command(OUTPUT ${payload_stamp}
    COMMAND ${payload_tool} standins ${payload_manifest} ${payload_files}
    DEPENDS ${payload_tool} ${payload_manifest}
    COMMENT "Payload stand-ins (no PAYLOAD_DIR given)")
endif()
add_custom_target(payload_sources DEPENDS ${payload_tool} ${payload_stamp})

# The licence text travels compressed: half its size; the uninstaller too:
# two thirds of it. setup.rc embeds them; the checksums name each as the file
# that it is.
set(uninstaller_compressed ${CMAKE_CURRENT_BINARY_DIR}/uninstall.lznt1)
add_custom_command(OUTPUT ${uninstaller_compressed}
  COMMAND ${CMAKE_SOURCE_DIR}/tools/lznt1-compress $<TARGET_FILE:uninstall> ${uninstaller_compressed}
  DEPENDS ${CMAKE_SOURCE_DIR}/tools/lznt1-compress uninstall)
set(carried UNINSTALLER ${uninstaller_compressed} uninstall.exe)
set(licence_text ${CMAKE_CURRENT_BINARY_DIR}/LicencjaTXnl.lznt1)
if(EXISTS ${CMAKE_CURRENT_LIST_DIR}/LicencjaTXnl.txt)
  add_custom_command(OUTPUT ${licence_text}
    COMMAND ${CMAKE_SOURCE_DIR}/tools/lznt1-compress ${CMAKE_CURRENT_LIST_DIR}/LicencjaTXnl.txt ${licence_text}
    DEPENDS ${CMAKE_SOURCE_DIR}/tools/lznt1-compress ${CMAKE_CURRENT_LIST_DIR}/LicencjaTXnl.txt)
  # Its number is the one that the windows load it by.
  file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/ControlIds.h licence_id REGEX "^#define IDR_LICENCE +[0-9]+")
  string(REGEX REPLACE ".* ([0-9]+)$" "#\\1" licence_id "${licence_id}")
  list(APPEND carried ${licence_id} ${licence_text} LicencjaTXnl.txt)
else()
  set(licence_text)
endif()
add_custom_target(carried_resources DEPENDS ${uninstaller_compressed} ${licence_text})

set_property(GLOBAL PROPERTY PAYLOAD_BUILD
  "${payload_tool}" "${payload_manifest}" "${payload_files}" "${payload_stamp}")
set_property(GLOBAL PROPERTY PAYLOAD_CARRIED "${carried}")

# add_payload_library(<target> [WITHOUT <resource>...] [FILES <folder> STAMP
# <file> TOVRELX <file>] [MANIFEST <file>]): an object library of the
# payload's resources and their checksums, optionally with some left out, or
# with the payload files of another folder (made by the build, its STAMP the
# output that depends on) and another event-text library, or another manifest
# (another version line). The script is written anew whenever the manifest, a
# payload file, TovrelX.dll or a carried resource changes.
function(add_payload_library target)
  cmake_parse_arguments(P "" "FILES;STAMP;TOVRELX;MANIFEST" "WITHOUT" ${ARGN})
  get_property(build GLOBAL PROPERTY PAYLOAD_BUILD)
  list(GET build 0 tool)
  list(GET build 1 manifest)
  list(GET build 2 files)
  list(SUBLIST build 3 1 stamp)
  if(P_MANIFEST)
    set(manifest ${P_MANIFEST})
  endif()
  get_property(carried_list GLOBAL PROPERTY PAYLOAD_CARRIED)
  set(carried)
  set(carried_files)
  while(carried_list)
    list(POP_FRONT carried_list name file label)
    list(APPEND carried --carried ${name} ${file} ${label})
    list(APPEND carried_files ${file})
  endwhile()
  set(tovrelx ${DIST_DIR}/TovrelX.dll)
  if(P_FILES)
    set(files ${P_FILES})
    set(stamp ${P_STAMP})
    set(tovrelx ${P_TOVRELX})
  endif()
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc)
  set(without)
  foreach(name IN LISTS P_WITHOUT)
    list(APPEND without --without ${name})
  endforeach()
  add_custom_command(OUTPUT ${rc}
    COMMAND ${tool} rc ${manifest} ${files} ${tovrelx} ${rc} ${without} ${carried}
    DEPFILE ${rc}.d
    DEPENDS ${tool} ${manifest} ${stamp} ${tovrelx} TovrelX ${carried_files} carried_resources
    COMMENT "Payload resource script ${target}.rc"
    VERBATIM)
  add_library(${target} OBJECT ${rc})
  add_dependencies(${target} payload_sources carried_resources)
endfunction()

add_payload_library(payload)
add_payload_library(payload_without_manifest WITHOUT FILE_LST)
