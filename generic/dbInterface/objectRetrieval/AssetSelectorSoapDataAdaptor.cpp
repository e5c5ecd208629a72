/*
 * Turns asset selectors into SOAP objects, leaving out the optional parts that have no value.
 */
#include "AssetSelectorSoapDataAdaptor.h"

#include "dtpZOLTStringUtils.h"

AssetSelectorSoapDataAdaptor::AssetSelectorSoapDataAdaptor(const dtpAssetSelector* selector)
    : SoapDataAdaptor(selector) {
  using Utils = dtpZOLTStringUtils;
  referenceType = Utils::toUTF8(selector->referenceType.getID());
  refObjectID = Utils::toUTF8(selector->objectRef.objectID);
  refObjectTypeID = Utils::toUTF8(selector->objectRef.objectTypeID);
  refObjectVersion = Utils::toUTF8(selector->version);
}

// Optional fields point at this adaptor's own strings, so the adaptor must live until the request
// has been sent. A field left null is absent from the message, which differs from sending an empty
// text.
void AssetSelectorSoapDataAdaptor::convert() {
  delete soapData;
  soapData = new obj__AssetSelector();
  soapData->referenceType = referenceType;
  // an incomplete reference names no object: neither of its parts is sent
  if (!source->objectRef.isEmpty()) {
    soapData->refObjectID = &refObjectID;
    soapData->refObjectTypeID = &refObjectTypeID;
  }
  if (!source->version.empty()) soapData->refObjectVersion = &refObjectVersion;
}

dtpAssetSelectorSoapArrayHolder::dtpAssetSelectorSoapArrayHolder(const std::set<dtpAssetSelector>& selectors) {
  adaptors.reserve(selectors.size());
  // Set elements keep their address, so the stored pointers hold while the set lives.
  for (const auto& selector : selectors) adaptors.push_back(new AssetSelectorSoapDataAdaptor(&selector));
}
