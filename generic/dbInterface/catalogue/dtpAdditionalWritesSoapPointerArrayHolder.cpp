/*
 * Creates one adaptor per further object, in list order, each given the address of its element in
 * the caller's list.
 */
#include "dtpAdditionalWritesSoapPointerArrayHolder.h"

#include "AdditionalWritesSoapDataAdaptor.h"

dtpAdditionalWritesSoapPointerArrayHolder::dtpAdditionalWritesSoapPointerArrayHolder(
    const std::vector<dtpObjectWriteDetail::AdditionalWrites>& writes) {
  adaptors.reserve(writes.size());
  for (const auto& write : writes) adaptors.push_back(new AdditionalWritesSoapDataAdaptor(&write));
}
