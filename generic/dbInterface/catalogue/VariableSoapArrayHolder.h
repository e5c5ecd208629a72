#pragma once
// The task variables of a release.

#include <vector>

#include "SoapPointerArrayHolder.h"
#include "dtpTaskInfo.h"
#include "soapH.h"

class VariableSoapArrayHolder : public SoapPointerArrayHolder<dtpTaskInfo::Variable, wfm__Variable> {
 public:
  // The list must outlive the holder.
  explicit VariableSoapArrayHolder(const std::vector<dtpTaskInfo::Variable>& variables);
};
