#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "stdsoap2.h"

// Writes one record alone as element `tag` on the context, as it would stand
// inside a message. The runtime puts the namespace declarations on that first
// element, so tests compare the end of the text.
template <class T>
std::string writtenAlone(struct soap* soap, const T& record, const char* tag) {
  std::ostringstream out;
  soap->os = &out;
  if (soap_begin_send(soap) != SOAP_OK) {
    soap->os = nullptr;
    ADD_FAILURE() << "soap_begin_send failed";
    return {};
  }
  record.soap_out(soap, tag, -1, "");
  soap_end_send(soap);
  soap->os = nullptr;
  return out.str();
}
