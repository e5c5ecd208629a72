# cmake -DIN=soapStub.h -DOUT=ServiceStubs.cpp -P ServiceStubs.cmake
# Writes a weak "not implemented" definition of every server-side operation of
# the contract, so that a service added to the contract links before the
# stand-in answers it; the stand-in's own definitions replace them.
file(READ "${IN}" stub)
string(REPLACE ";" "@SEMI@" stub "${stub}")
string(REGEX MATCHALL "\n    SOAP_FMAC5 int SOAP_FMAC6 [A-Za-z0-9_]+\\(struct soap\\*[^\n]*" operations "${stub}")
set(out "// Generated from soapStub.h; do not edit.\n#include \"soapH.h\"\n\n")
string(APPEND out "int zoltServerNotImplemented(struct soap* soap, const char* operation)@SEMI@\n\n")
foreach(line IN LISTS operations)
  string(REGEX REPLACE "^\n    SOAP_FMAC5 int SOAP_FMAC6 ([A-Za-z0-9_]+)\\(struct soap\\*(.*)\\)@SEMI@$" "\\1" name "${line}")
  string(REGEX REPLACE "^\n    SOAP_FMAC5 int SOAP_FMAC6 ([A-Za-z0-9_]+)\\(struct soap\\*(.*)\\)@SEMI@$" "\\2" params "${line}")
  string(APPEND out "__attribute__((weak)) int ${name}(struct soap* soap${params})\n{ return zoltServerNotImplemented(soap, \"${name}\")@SEMI@ }\n\n")
endforeach()
string(REPLACE "@SEMI@" ";" out "${out}")
file(WRITE "${OUT}.tmp" "${out}")
file(COPY_FILE "${OUT}.tmp" "${OUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUT}.tmp")
