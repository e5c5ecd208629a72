#pragma once
// One object placed on a written page, with its autopage sections.

#include "AutopageSectionSoapPointerArrayHolder.h"
#include "SoapDataAdaptor.h"
#include "dtpObjectWriteDetail.h"
#include "dtpZOLTObjectRefSoapDataAdaptor.h"
#include "soapH.h"

class PlacedObjectDetailSoapDataAdaptor
    : public SoapDataAdaptor<dtpObjectWriteDetail::PlacedObjectDetail, objw__PlacedItem> {
 public:
  explicit PlacedObjectDetailSoapDataAdaptor(const dtpObjectWriteDetail::PlacedObjectDetail* source);
  void convert() override;

  dtpZOLTObjectRefSoapDataAdaptor itemAdaptor;  // owns the item object
  AutopageSectionSoapPointerArrayHolder sectionHolder;
};
