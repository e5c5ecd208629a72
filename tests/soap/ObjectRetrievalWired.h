#pragma once
// An object retrieval binding whose wire the test writes and reads.

#include "ObjectRetrievalWSBinding.h"
#include "SoapWire.h"

struct Wired {
  ObjectRetrievalWSBinding binding;
  SoapWire wire{binding.soap};
  Wired() { soap_set_mode(binding.soap, SOAP_C_UTFSTRING); }
};
