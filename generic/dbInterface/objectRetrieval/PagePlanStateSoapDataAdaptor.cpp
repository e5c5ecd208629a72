/*
 * Builds the wire object for one page plan state. Its two text pointers refer to strings held by
 * the adaptor, so the adaptor has to outlive the use of that object.
 */
#include "PagePlanStateSoapDataAdaptor.h"

#include "dtpZOLTStringUtils.h"

void PagePlanStateSoapDataAdaptor::convert() {
  delete soapData;
  soapData = new obj__PagePlanState();
  soapData->pageNumber = source->pageNumber;
  planID = dtpZOLTStringUtils::toUTF8(source->planID);
  planPath = dtpZOLTStringUtils::toUTF8(source->planPath);
  soapData->planID = &planID;
  soapData->planPath = &planPath;
}

PagePlanStateArrayHolder::PagePlanStateArrayHolder(const std::vector<dtpPagePlanState>& states) {
  adaptors.reserve(states.size());
  for (const auto& state : states) adaptors.push_back(new PagePlanStateSoapDataAdaptor(&state));
}
