#pragma once
// Asset selections of an object request as obj:AssetSelector objects.

#include <set>
#include <string>

#include "SoapPointerArrayHolder.h"
#include "dtpAssetSelector.h"
#include "soapH.h"

class AssetSelectorSoapDataAdaptor : public SoapDataAdaptor<dtpAssetSelector, obj__AssetSelector> {
 public:
  explicit AssetSelectorSoapDataAdaptor(const dtpAssetSelector* selector);
  void convert() override;

 private:
  std::string referenceType;
  std::string refObjectID;
  std::string refObjectTypeID;
  std::string refObjectVersion;
};

class dtpAssetSelectorSoapArrayHolder : public SoapPointerArrayHolder<dtpAssetSelector, obj__AssetSelector> {
 public:
  // Refers to the selectors: they must outlive the holder.
  explicit dtpAssetSelectorSoapArrayHolder(const std::set<dtpAssetSelector>& selectors);
};
