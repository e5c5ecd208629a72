#pragma once
// Asset details handed to the server with an object request, as
// obj:AssetDetail objects: which asset versions the client holds already.

#include <string>
#include <vector>

#include "SoapArrayHolder.h"
#include "dtpAssetDetail.h"
#include "soapH.h"

class AssetDetailSoapDataAdaptor : public SoapDataAdaptor<dtpAssetDetail, obj__AssetDetail> {
 public:
  explicit AssetDetailSoapDataAdaptor(const dtpAssetDetail* asset);
  void convert() override;

 private:
  std::string name;
  std::string refObjectID;
  std::string refObjectTypeID;
  std::string refObjectVersion;
};

class AssetDetailArrayHolder : public SoapArrayHolder<dtpAssetDetail, obj__AssetDetail> {
 public:
  // Refers to the asset details: they must outlive the holder.
  explicit AssetDetailArrayHolder(const std::vector<dtpAssetDetail>& assets);
};
