/*
 * Builds one adaptor for each section, in list order.
 */
#include "AutopageSectionSoapPointerArrayHolder.h"

#include "AutoPageSectionSoapDataAdaptor.h"

AutopageSectionSoapPointerArrayHolder::AutopageSectionSoapPointerArrayHolder(
    const std::vector<dtpObjectWriteDetail::AutopageSection>& sections) {
  adaptors.reserve(sections.size());
  // The loop variable is a reference, so each adaptor points at the list's element and not at a
  // temporary copy.
  for (const auto& section : sections) adaptors.push_back(new AutoPageSectionSoapDataAdaptor(&section));
}
