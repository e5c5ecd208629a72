#pragma once
// Page plan states as the obj:PagePlanState items of a plan list. The state
// itself is never sent: the server decides it.

#include <string>
#include <vector>

#include "SoapArrayHolder.h"
#include "dtpPagePlanState.h"
#include "soapH.h"

class PagePlanStateSoapDataAdaptor : public SoapDataAdaptor<dtpPagePlanState, obj__PagePlanState> {
 public:
  using SoapDataAdaptor::SoapDataAdaptor;
  void convert() override;

 private:
  std::string planID;
  std::string planPath;
};

class PagePlanStateArrayHolder : public SoapArrayHolder<dtpPagePlanState, obj__PagePlanState> {
 public:
  // Refers to the states: they must outlive the holder.
  explicit PagePlanStateArrayHolder(const std::vector<dtpPagePlanState>& states);
};
