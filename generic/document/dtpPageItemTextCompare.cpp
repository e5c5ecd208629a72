#include "dtpPageItemText.h"

bool dtpPageItemText::findAttributeValue(SegmentList& /*segments*/, const std::wstring& /*value*/,
                                         const dtpAttributeValue& /*attributeValue*/) {
  // Filled in with the conversion to references.
  return false;
}
