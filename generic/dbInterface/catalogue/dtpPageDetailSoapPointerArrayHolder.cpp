/*
 * Creates one adaptor per page, in page order, each pointing at the caller's page and not at a
 * copy.
 */
#include "dtpPageDetailSoapPointerArrayHolder.h"

#include "PageDetailSoapDataAdaptor.h"

dtpPageDetailSoapPointerArrayHolder::dtpPageDetailSoapPointerArrayHolder(
    const std::vector<dtpObjectWriteDetail::PageDetail>& pages) {
  adaptors.reserve(pages.size());
  for (const auto& page : pages) adaptors.push_back(new PageDetailSoapDataAdaptor(&page));
}
