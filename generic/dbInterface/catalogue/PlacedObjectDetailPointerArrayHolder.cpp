/*
 * Builds one adaptor for each placed object, in list order.
 */
#include "PlacedObjectDetailPointerArrayHolder.h"

#include "PlacedObjectDetailSoapDataAdaptor.h"

PlacedObjectDetailPointerArrayHolder::PlacedObjectDetailPointerArrayHolder(
    const std::vector<dtpObjectWriteDetail::PlacedObjectDetail>& items) {
  adaptors.reserve(items.size());
  // By reference, so that the address stored in the adaptor stays valid after the loop.
  for (const auto& item : items) adaptors.push_back(new PlacedObjectDetailSoapDataAdaptor(&item));
}
