/*
 * Turns a set of attribute IDs into one text adaptor per ID to be sent, in set order.
 */
#include "dtpAttribIDSoapArrayHolder.h"

dtpAttribIDSoapArrayHolder::dtpAttribIDSoapArrayHolder(const std::set<dtpAttribID>& attributes) {
  adaptors.reserve(attributes.size());
  for (const auto& attribute : attributes) {
    const std::wstring& id = attribute.getID();
    if (id == L"vemra.pseudoObjectName" || id == L"vemra.pseudoObjectID") continue;
    adaptors.push_back(new WstringSoapDataAdaptor(&id));
  }
}
