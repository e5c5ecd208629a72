# cmake -DINPUT=bundle.pem -DOUTPUT=data.cpp -P dtpCABundleGenerate.cmake
# Keeps only the certificate blocks: marker lines and their base64 lines.

file(STRINGS ${INPUT} lines)
set(body "")
set(count 0)
set(certificates 0)
set(inside FALSE)
foreach(line IN LISTS lines)
  string(STRIP "${line}" line)
  if(line STREQUAL "-----BEGIN CERTIFICATE-----")
    set(inside TRUE)
    math(EXPR certificates "${certificates} + 1")
  elseif(NOT inside)
    continue()
  elseif(NOT line MATCHES "^(-----END CERTIFICATE-----|[A-Za-z0-9+/=]+)$")
    message(FATAL_ERROR "unexpected line in ${INPUT}: ${line}")
  endif()
  string(APPEND body "    \"${line}\",\n")
  math(EXPR count "${count} + 1")
  if(line STREQUAL "-----END CERTIFICATE-----")
    set(inside FALSE)
  endif()
endforeach()
if(certificates EQUAL 0 OR inside)
  message(FATAL_ERROR "no complete certificate in ${INPUT}")
endif()

file(WRITE ${OUTPUT}.tmp "// Generated from ${INPUT}; do not edit.
#include <cstddef>

extern const char* const dtpCABundleLines[] = {
${body}};
extern const std::size_t dtpCABundleLineCount = ${count};
extern const std::size_t dtpCABundleCertificateCount = ${certificates};
")
file(COPY_FILE ${OUTPUT}.tmp ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.tmp)
