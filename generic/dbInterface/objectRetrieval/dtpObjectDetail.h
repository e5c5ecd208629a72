#pragma once
// One server object as object retrieval returns it: identity, names, values,
// attribute groups, assets, tables, child and referenced objects, page plan.

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "dtpAssetDetail.h"
#include "dtpAttribID.h"
#include "dtpAttributeValue.h"
#include "dtpContextID.h"
#include "dtpPagePlan.h"
#include "dtpServiceResult.h"
#include "dtpTable.h"
#include "dtpWorkspaceID.h"
#include "dtpZOLTObjectRef.h"

class dtpObjectDetail : public dtpServiceResult {
 public:
  // Source ID first, then node filter.
  struct SourceRefLess {
    bool operator()(const dtpAttribID::SourceRefID& a, const dtpAttribID::SourceRefID& b) const {
      return a.compareTo(b) < 0;
    }
  };
  using ObjectsByReference = std::map<dtpAttribID::SourceRefID, std::vector<dtpObjectDetail>, SourceRefLess>;
  using AttributeGroupValue = std::pair<dtpAttribID, std::vector<dtpAttributeValue>>;

  dtpObjectDetail();
  dtpObjectDetail(const dtpObjectDetail&) = default;
  dtpObjectDetail(dtpObjectDetail&&) = default;
  dtpObjectDetail& operator=(const dtpObjectDetail&) = default;
  dtpObjectDetail& operator=(dtpObjectDetail&&) = default;
  ~dtpObjectDetail() = default;

  // toString stays the one of dtpServiceResult: only the status.
  void print(FILE* stream) const override;

  dtpWorkspaceID workspaceID;
  dtpContextID contextID;
  dtpZOLTObjectRef objectRef;
  dtpZOLTObjectRef baseObjectRef;
  std::wstring documentPrefix;
  std::wstring name;
  std::wstring nameParaStyleName;
  dtpAssetDetail defaultTemplate;
  // The server document the object lies in (type "DTPDocument"); empty when none.
  dtpZOLTObjectRef documentRef;
  // Child and referenced objects by reference type and node filter.
  ObjectsByReference objectsByReference;
  std::vector<AttributeGroupValue> attributeGroupValues;
  std::vector<dtpAttributeValue> attributeValues;
  std::vector<dtpAssetDetail> assets;
  std::vector<dtpTable> tables;
  std::wstring userTypeID;
  dtpPagePlan pagePlan;
  std::wstring versionObjectID;
  std::vector<dtpZOLTObjectRef> autoPageObjects;
  bool isMarketPublication = false;
  bool isModule = false;
};
