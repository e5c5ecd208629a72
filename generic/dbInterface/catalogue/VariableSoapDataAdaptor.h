#pragma once
// One task variable of a release: name, type and value are sent back.

#include "SoapDataAdaptor.h"
#include "dtpTaskInfo.h"
#include "soapH.h"

class VariableSoapDataAdaptor : public SoapDataAdaptor<dtpTaskInfo::Variable, wfm__Variable> {
 public:
  using SoapDataAdaptor::SoapDataAdaptor;
  void convert() override;
};
