# Authenticode signatures on the shipped Windows files, made on this machine
# with osslsigncode (SHA-256). The key is reached in one of two ways:
#
#   SIGN_PKCS12 + SIGN_PASSWORD_FILE           certificate and key in a PKCS#12 file
#   SIGN_PKCS11_MODULE + SIGN_PKCS11_KEY       the key stays on a token or HSM;
#     + SIGN_CERT [+ SIGN_PASSWORD_FILE]       the certificate chain in a PEM file,
#                                              the token's PIN in the file if it needs one
#   SIGN_TIMESTAMP_URL (either way, optional)  an RFC 3161 time-stamp authority
#
# A password or PIN is only ever read from its file by the tool itself: it is
# on no command line, in no cache entry and in no log. Without any of these the
# build signs nothing and its bytes do not change.
#
# sign_windows_binary(target [DESCRIPTION text]) signs the target's file in
# place right after it is linked, so anything that depends on the target (the
# installer's payload, say) takes the signed file. Everything the tool needs
# to know goes through one generated file, signing.conf, which every signed
# target's link depends on: changing the options relinks and re-signs.

set(SIGN_PKCS12 "" CACHE FILEPATH "PKCS#12 file with the code-signing certificate and key")
set(SIGN_PASSWORD_FILE "" CACHE FILEPATH "File holding the PKCS#12 password or the token's PIN")
set(SIGN_PKCS11_MODULE "" CACHE FILEPATH "PKCS#11 module of the token or HSM that holds the key")
set(SIGN_PKCS11_KEY "" CACHE STRING "PKCS#11 URI of the signing key (pkcs11:...)")
set(SIGN_CERT "" CACHE FILEPATH "PEM file with the signing certificate and its chain (PKCS#11)")
set(SIGN_TIMESTAMP_URL "" CACHE STRING "RFC 3161 time-stamp authority (optional)")

set(SIGN_CONFIG ${CMAKE_BINARY_DIR}/signing.conf)
set(SIGN_TOOL ${CMAKE_SOURCE_DIR}/tools/sign-pe)

# A configuration that cannot sign stops here, and takes the files that the
# previous configuration signed with it: no earlier build may pass for this one.
function(_sign_refuse message)
  if(EXISTS ${SIGN_CONFIG})
    file(STRINGS ${SIGN_CONFIG} lines REGEX "^output=")
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "^output=" "" old "${line}")
      file(REMOVE "${old}")
    endforeach()
  endif()
  message(FATAL_ERROR "Signing: ${message}")
endfunction()

function(_sign_absolute var)
  if(${var})
    get_filename_component(path "${${var}}" ABSOLUTE BASE_DIR ${CMAKE_SOURCE_DIR})
    set(${var} "${path}" PARENT_SCOPE)
  endif()
endfunction()

foreach(option SIGN_PKCS12 SIGN_PASSWORD_FILE SIGN_PKCS11_MODULE SIGN_PKCS11_KEY SIGN_CERT SIGN_TIMESTAMP_URL)
  if("${${option}}" MATCHES "[\r\n]")
    _sign_refuse("${option} holds a line break")
  endif()
endforeach()
foreach(option SIGN_PKCS12 SIGN_PASSWORD_FILE SIGN_PKCS11_MODULE SIGN_CERT)
  _sign_absolute(${option})
endforeach()

set(SIGN_MODE none)
if(SIGN_PKCS12 AND (SIGN_PKCS11_MODULE OR SIGN_PKCS11_KEY))
  _sign_refuse("give SIGN_PKCS12 or SIGN_PKCS11_MODULE with SIGN_PKCS11_KEY, not both")
elseif(SIGN_PKCS12)
  if(NOT SIGN_PASSWORD_FILE)
    _sign_refuse("SIGN_PKCS12 needs SIGN_PASSWORD_FILE, the file that holds its password")
  endif()
  set(SIGN_MODE pkcs12)
elseif(SIGN_PKCS11_MODULE OR SIGN_PKCS11_KEY)
  if(NOT SIGN_PKCS11_MODULE OR NOT SIGN_PKCS11_KEY OR NOT SIGN_CERT)
    _sign_refuse("the PKCS#11 form needs SIGN_PKCS11_MODULE, SIGN_PKCS11_KEY and SIGN_CERT")
  endif()
  if(NOT SIGN_PKCS11_KEY MATCHES "^pkcs11:")
    _sign_refuse("SIGN_PKCS11_KEY is a PKCS#11 URI, beginning with \"pkcs11:\"")
  endif()
  set(SIGN_MODE pkcs11)
elseif(SIGN_CERT OR SIGN_TIMESTAMP_URL OR SIGN_PASSWORD_FILE)
  _sign_refuse("SIGN_CERT, SIGN_PASSWORD_FILE and SIGN_TIMESTAMP_URL go with SIGN_PKCS12 or SIGN_PKCS11_MODULE")
endif()

if(NOT SIGN_MODE STREQUAL "none")
  find_program(OSSLSIGNCODE osslsigncode)
  if(NOT OSSLSIGNCODE)
    _sign_refuse("osslsigncode is not installed (tools/bootstrap installs it)")
  endif()
endif()

# osslsigncode reaches a PKCS#11 module through OpenSSL's pkcs11 engine. Some
# versions find it by name, others only by its file: give the file.
set(SIGN_PKCS11_ENGINE "")
if(SIGN_MODE STREQUAL "pkcs11")
  find_program(OPENSSL openssl)
  if(OPENSSL)
    execute_process(COMMAND ${OPENSSL} version -e OUTPUT_VARIABLE engines ERROR_QUIET)
    if(engines MATCHES "ENGINESDIR: \"([^\"]*)\"" AND EXISTS "${CMAKE_MATCH_1}/pkcs11.so")
      set(SIGN_PKCS11_ENGINE "${CMAKE_MATCH_1}/pkcs11.so")
    endif()
  endif()
endif()

# sign_windows_binary(target [DESCRIPTION text]): the text is the program's
# name as Windows shows it when asking whether to run it.
function(sign_windows_binary target)
  cmake_parse_arguments(S "" "DESCRIPTION" "" ${ARGN})
  if(NOT S_DESCRIPTION)
    set(S_DESCRIPTION "TarviX")
  endif()
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${SIGN_CONFIG})
  set_property(GLOBAL APPEND PROPERTY SIGNED_TARGETS ${target})
  if(SIGN_MODE STREQUAL "none")
    return()
  endif()
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${SIGN_TOOL})
  foreach(file ${SIGN_PKCS12} ${SIGN_CERT})
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${file})
  endforeach()
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${SIGN_TOOL} ${SIGN_CONFIG} $<TARGET_FILE:${target}> "${S_DESCRIPTION}"
    COMMENT "Signing $<TARGET_FILE_NAME:${target}>"
    VERBATIM)
endfunction()

# Written once every target is known: the options and every signed output,
# in the order in which they are signed.
function(_sign_write_config)
  get_property(targets GLOBAL PROPERTY SIGNED_TARGETS)
  set(content "mode=${SIGN_MODE}\n")
  if(NOT SIGN_MODE STREQUAL "none")
    string(APPEND content
      "tool=${OSSLSIGNCODE}\n"
      "pkcs12=${SIGN_PKCS12}\n"
      "password_file=${SIGN_PASSWORD_FILE}\n"
      "pkcs11_module=${SIGN_PKCS11_MODULE}\n"
      "pkcs11_engine=${SIGN_PKCS11_ENGINE}\n"
      "pkcs11_key=${SIGN_PKCS11_KEY}\n"
      "cert=${SIGN_CERT}\n"
      "timestamp_url=${SIGN_TIMESTAMP_URL}\n")
  endif()
  foreach(target IN LISTS targets)
    string(APPEND content "output=$<TARGET_FILE:${target}>\n")
  endforeach()
  file(GENERATE OUTPUT ${SIGN_CONFIG} CONTENT "${content}")
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL _sign_write_config)
