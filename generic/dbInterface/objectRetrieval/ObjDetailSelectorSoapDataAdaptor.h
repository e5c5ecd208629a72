#pragma once
// A selector tree of an object request as obj:ObjectSelector objects: the
// selector's own selections, and one nested selector per reference type.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "AssetSelectorSoapDataAdaptor.h"
#include "AttribGroupSelectorSoapDataAdaptor.h"
#include "AttribSelectorSoapDataAdaptor.h"
#include "ConvAttribSelector.h"
#include "dtpAttribIDSoapArrayHolder.h"
#include "dtpObjectDetailSelector.h"

class dtpObjSrcSelMapSoapArrayHolder;

class ObjDetailSelectorSoapDataAdaptor : public SoapDataAdaptor<dtpObjectDetailSelector, obj__ObjectSelector> {
 public:
  ObjDetailSelectorSoapDataAdaptor(const dtpObjectDetailSelector* selector, const std::wstring& nodeFilter);
  ~ObjDetailSelectorSoapDataAdaptor() override;
  void convert() override;

  // One selector per attribute ID without value position, listing the
  // positions asked for; the export-data pseudo attribute is not the server's.
  static std::vector<ConvAttribSelector> mergeAttributes(const std::set<dtpAttribID>& attributes);

 private:
  std::unique_ptr<dtpAssetSelectorSoapArrayHolder> assetSelectors;
  std::unique_ptr<dtpAttribIDSoapArrayHolder> tableIDs;
  std::unique_ptr<dtpAttribGroupSoapArrayHolder> attributeGroups;
  std::vector<ConvAttribSelector> mergedAttributes;
  std::unique_ptr<dtpAttribSelectorSoapArrayHolder> attribSelectors;
  std::unique_ptr<dtpObjSrcSelMapSoapArrayHolder> subSelectors;
  std::string nodeFilterID;
  int versionListRequest;
};

// The nested selectors of a sub-selector map, in key order; each is made at
// once and carries its reference type, except those of the child objects.
class dtpObjSrcSelMapSoapArrayHolder : public SoapPointerArrayHolder<dtpObjectDetailSelector, obj__ObjectSelector> {
 public:
  explicit dtpObjSrcSelMapSoapArrayHolder(const dtpObjectDetailSelector::SubSelectorMap& subSelectors);
  ~dtpObjSrcSelMapSoapArrayHolder() override;

 private:
  std::vector<std::unique_ptr<std::string>> refTypeIDs;
};
