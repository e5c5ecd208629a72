#pragma once
// One variant of a page plan, with its price variants nested to any depth.

#include <string>
#include <vector>

#include "dtpContextID.h"

class dtpPlanVariant {
 public:
  std::wstring versionObjectID;
  std::wstring name;
  dtpContextID contextID;
  bool isDefault = false;
  std::vector<dtpPlanVariant> priceVariants;
  std::vector<std::wstring> mountLayers;
  std::wstring info;
};
