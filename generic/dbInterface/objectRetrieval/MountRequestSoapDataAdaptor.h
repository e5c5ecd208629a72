#pragma once
// A mount request as the obj:MountRequest part of obj:getMountSettings.

#include <string>

#include "SoapDataAdaptor.h"
#include "dtpMount.h"
#include "soapH.h"

class MountRequestSoapDataAdaptor : public SoapDataAdaptor<dtpMount::Request, obj__MountRequest> {
 public:
  using SoapDataAdaptor::SoapDataAdaptor;
  void convert() override;

 private:
  // What the optional attributes point at; both are always sent.
  std::string processInternalID;
  std::string previousRequestErrorMessages;
};
