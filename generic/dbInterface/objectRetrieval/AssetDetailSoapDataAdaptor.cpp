/*
 * Turns client asset details into SOAP objects, with the texts converted to UTF-8 at construction
 * and the sizes read from the source at convert.
 */
#include "AssetDetailSoapDataAdaptor.h"

#include "dtpZOLTStringUtils.h"

AssetDetailSoapDataAdaptor::AssetDetailSoapDataAdaptor(const dtpAssetDetail* asset) : SoapDataAdaptor(asset) {
  using Utils = dtpZOLTStringUtils;
  name = Utils::toUTF8(asset->name);
  refObjectID = Utils::toUTF8(asset->assetRef.objectID);
  refObjectTypeID = Utils::toUTF8(asset->assetRef.objectTypeID);
  refObjectVersion = Utils::toUTF8(asset->version);
}

// Reference type, path, content and edit date stay the client's own.
void AssetDetailSoapDataAdaptor::convert() {
  // A repeated convert replaces the earlier object, so pointers to that one become invalid.
  delete soapData;
  soapData = new obj__AssetDetail();
  soapData->name = name;
  soapData->refObjectID = refObjectID;
  soapData->refObjectTypeID = refObjectTypeID;
  soapData->refObjectVersion = refObjectVersion;
  soapData->width = source->width;
  soapData->height = source->height;
}

AssetDetailArrayHolder::AssetDetailArrayHolder(const std::vector<dtpAssetDetail>& assets) {
  adaptors.reserve(assets.size());
  // The loop variable must stay a reference: the adaptor keeps the address of the caller's
  // element, not of a copy.
  for (const auto& asset : assets) adaptors.push_back(new AssetDetailSoapDataAdaptor(&asset));
}
