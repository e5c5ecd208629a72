#pragma once
// A further object written in the same request, with its attribute writes.

#include "SoapDataAdaptor.h"
#include "dtpAttributeWriteSoapPointerArrayHolder.h"
#include "dtpObjectWriteDetail.h"
#include "soapH.h"

class AdditionalWritesSoapDataAdaptor
    : public SoapDataAdaptor<dtpObjectWriteDetail::AdditionalWrites, objw__AdditionalWrites> {
 public:
  explicit AdditionalWritesSoapDataAdaptor(const dtpObjectWriteDetail::AdditionalWrites* source);
  void convert() override;

  dtpAttributeWriteSoapPointerArrayHolder attributeHolder;
  dtpZOLTObjectRef objectRef;
  objw__ObjectRef soapObjectRef;  // empty until converted
};
