#pragma once
// The objects placed on a written page.

#include <vector>

#include "SoapPointerArrayHolder.h"
#include "dtpObjectWriteDetail.h"
#include "soapH.h"

class PlacedObjectDetailPointerArrayHolder
    : public SoapPointerArrayHolder<dtpObjectWriteDetail::PlacedObjectDetail, objw__PlacedItem> {
 public:
  // The list must outlive the holder.
  explicit PlacedObjectDetailPointerArrayHolder(const std::vector<dtpObjectWriteDetail::PlacedObjectDetail>& items);
};
