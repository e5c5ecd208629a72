#pragma once
// One autopage section of a placed object.

#include "SoapDataAdaptor.h"
#include "dtpObjectWriteDetail.h"
#include "soapH.h"

class AutoPageSectionSoapDataAdaptor
    : public SoapDataAdaptor<dtpObjectWriteDetail::AutopageSection, objw__AutopageSection> {
 public:
  using SoapDataAdaptor::SoapDataAdaptor;
  void convert() override;
};
