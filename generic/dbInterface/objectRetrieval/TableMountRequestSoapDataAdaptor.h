#pragma once
// The table's geometry as the obj:TableMounted part of obj:tableMount.

#include "SoapDataAdaptor.h"
#include "dtpTableMount.h"
#include "soapH.h"

class TableMountRequestSoapDataAdaptor : public SoapDataAdaptor<dtpTableMount::Request, obj__TableMounted> {
 public:
  using SoapDataAdaptor::SoapDataAdaptor;
  void convert() override;
};
