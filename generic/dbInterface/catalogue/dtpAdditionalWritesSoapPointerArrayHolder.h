#pragma once
// The further objects written in the same request.

#include <vector>

#include "SoapPointerArrayHolder.h"
#include "dtpObjectWriteDetail.h"
#include "soapH.h"

class dtpAdditionalWritesSoapPointerArrayHolder
    : public SoapPointerArrayHolder<dtpObjectWriteDetail::AdditionalWrites, objw__AdditionalWrites> {
 public:
  // The list must outlive the holder.
  explicit dtpAdditionalWritesSoapPointerArrayHolder(
      const std::vector<dtpObjectWriteDetail::AdditionalWrites>& writes);
};
