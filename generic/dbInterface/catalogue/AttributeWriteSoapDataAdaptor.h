#pragma once
// One attribute write of a request: the ID text and the attribute reference
// of its attribute ID, and its values.

#include "SoapDataAdaptor.h"
#include "WstringSoapArrayHolder.h"
#include "dtpObjectWriteDetail.h"
#include "soapH.h"

class AttributeWriteSoapDataAdaptor : public SoapDataAdaptor<dtpObjectWriteDetail::Attrib, objw__AttributeWriteValue> {
 public:
  explicit AttributeWriteSoapDataAdaptor(const dtpObjectWriteDetail::Attrib* source);
  void convert() override;

  WstringSoapArrayHolder valueHolder;
};
