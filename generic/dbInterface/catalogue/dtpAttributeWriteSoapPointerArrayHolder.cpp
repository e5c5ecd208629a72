/*
 * Creates one adaptor per attribute write, in list order, each given the address of its element in
 * the caller's list.
 */
#include "dtpAttributeWriteSoapPointerArrayHolder.h"

#include "AttributeWriteSoapDataAdaptor.h"

dtpAttributeWriteSoapPointerArrayHolder::dtpAttributeWriteSoapPointerArrayHolder(
    const std::vector<dtpObjectWriteDetail::Attrib>& attributes) {
  adaptors.reserve(attributes.size());
  for (const auto& attribute : attributes) adaptors.push_back(new AttributeWriteSoapDataAdaptor(&attribute));
}
