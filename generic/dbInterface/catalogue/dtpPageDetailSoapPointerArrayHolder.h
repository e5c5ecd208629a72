#pragma once
// The pages written with a document.

#include <vector>

#include "SoapPointerArrayHolder.h"
#include "dtpObjectWriteDetail.h"
#include "soapH.h"

class dtpPageDetailSoapPointerArrayHolder
    : public SoapPointerArrayHolder<dtpObjectWriteDetail::PageDetail, objw__PageDetail> {
 public:
  // The list must outlive the holder.
  explicit dtpPageDetailSoapPointerArrayHolder(const std::vector<dtpObjectWriteDetail::PageDetail>& pages);
};
