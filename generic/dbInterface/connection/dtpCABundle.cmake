# The built-in CA bundle: the certificates of the system's CA package, turned
# into a generated source of the shared library at build time.

set(ZOLT_CA_BUNDLE_SOURCE /etc/ssl/certs/ca-certificates.crt CACHE FILEPATH
  "PEM bundle whose certificates are built in")
if(NOT EXISTS ${ZOLT_CA_BUNDLE_SOURCE})
  message(FATAL_ERROR "CA bundle ${ZOLT_CA_BUNDLE_SOURCE} not found (Debian package ca-certificates)")
endif()

set(ZOLT_CA_BUNDLE_CPP ${CMAKE_BINARY_DIR}/generated/dtpCABundleData.cpp)
add_custom_command(
  OUTPUT ${ZOLT_CA_BUNDLE_CPP}
  COMMAND ${CMAKE_COMMAND} -DINPUT=${ZOLT_CA_BUNDLE_SOURCE} -DOUTPUT=${ZOLT_CA_BUNDLE_CPP}
          -P ${CMAKE_CURRENT_LIST_DIR}/dtpCABundleGenerate.cmake
  DEPENDS ${ZOLT_CA_BUNDLE_SOURCE} ${CMAKE_CURRENT_LIST_DIR}/dtpCABundleGenerate.cmake
  COMMENT "Generating the built-in CA bundle"
  VERBATIM)
target_sources(zoltlink_shared PRIVATE ${ZOLT_CA_BUNDLE_CPP})
