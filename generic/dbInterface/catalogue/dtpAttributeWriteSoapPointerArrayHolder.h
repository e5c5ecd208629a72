#pragma once
// The attribute writes of an object, a page or a further object.

#include <vector>

#include "SoapPointerArrayHolder.h"
#include "dtpObjectWriteDetail.h"
#include "soapH.h"

class dtpAttributeWriteSoapPointerArrayHolder
    : public SoapPointerArrayHolder<dtpObjectWriteDetail::Attrib, objw__AttributeWriteValue> {
 public:
  // The list must outlive the holder.
  explicit dtpAttributeWriteSoapPointerArrayHolder(const std::vector<dtpObjectWriteDetail::Attrib>& attributes);
};
