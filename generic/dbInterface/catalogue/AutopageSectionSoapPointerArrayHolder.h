#pragma once
// The autopage sections of a placed object.

#include <vector>

#include "SoapPointerArrayHolder.h"
#include "dtpObjectWriteDetail.h"
#include "soapH.h"

class AutopageSectionSoapPointerArrayHolder
    : public SoapPointerArrayHolder<dtpObjectWriteDetail::AutopageSection, objw__AutopageSection> {
 public:
  // The list must outlive the holder.
  explicit AutopageSectionSoapPointerArrayHolder(const std::vector<dtpObjectWriteDetail::AutopageSection>& sections);
};
