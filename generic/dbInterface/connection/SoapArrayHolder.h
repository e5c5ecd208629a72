#pragma once
// One list part of a SOAP request: an adaptor per source record, converted
// once into the list that the generated request takes.

#include <vector>

#include "SoapDataAdaptor.h"

template <class Source, class SoapType>
class SoapArrayHolder {
 public:
  SoapArrayHolder() = default;
  SoapArrayHolder(const SoapArrayHolder&) = delete;
  SoapArrayHolder& operator=(const SoapArrayHolder&) = delete;
  virtual ~SoapArrayHolder() {
    for (auto it = adaptors.rbegin(); it != adaptors.rend(); ++it) delete *it;
  }

  std::vector<SoapType>& getSoapArray() {
    if (soapArray.empty() && !adaptors.empty()) {
      soapArray.reserve(adaptors.size());
      for (auto* adaptor : adaptors) {
        if (!adaptor->soapData) adaptor->convert();
        soapArray.push_back(*adaptor->soapData);
      }
    }
    return soapArray;
  }

  std::vector<SoapType> soapArray;
  std::vector<SoapDataAdaptor<Source, SoapType>*> adaptors;  // owned
};
