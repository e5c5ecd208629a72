#pragma once
// An object reference of a write request.

#include "SoapDataAdaptor.h"
#include "dtpZOLTObjectRef.h"
#include "soapH.h"

class dtpZOLTObjectRefSoapDataAdaptor : public SoapDataAdaptor<dtpZOLTObjectRef, objw__ObjectRef> {
 public:
  using SoapDataAdaptor::SoapDataAdaptor;
  void convert() override;
};
