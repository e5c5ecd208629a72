#pragma once
// One list part of a SOAP request that the generated type holds as pointers:
// an adaptor per source record, each made object handed out by address.

#include <vector>

#include "SoapDataAdaptor.h"

template <class Source, class SoapType>
class SoapPointerArrayHolder {
 public:
  SoapPointerArrayHolder() = default;
  SoapPointerArrayHolder(const SoapPointerArrayHolder&) = delete;
  SoapPointerArrayHolder& operator=(const SoapPointerArrayHolder&) = delete;
  // The adaptors delete the objects; the pointer list only refers to them.
  virtual ~SoapPointerArrayHolder() {
    for (auto it = adaptors.rbegin(); it != adaptors.rend(); ++it) delete *it;
  }

  std::vector<SoapType*>& getSoapArray() {
    if (soapArray.empty() && !adaptors.empty()) {
      soapArray.reserve(adaptors.size());
      for (auto* adaptor : adaptors) {
        if (!adaptor->soapData) adaptor->convert();
        soapArray.push_back(adaptor->soapData);
      }
    }
    return soapArray;
  }

  std::vector<SoapType*> soapArray;
  std::vector<SoapDataAdaptor<Source, SoapType>*> adaptors;  // owned
};
