#pragma once
// Builds the frame-update record of one page item: the item's collection
// reports each piece through these adders, which fill the held record.

#include "dtpFrameUpdateData.h"

class dtpFrameUpdateDataManipulator {
 public:
  dtpFrameUpdateDataManipulator(const dtpContextID& context, const std::wstring& version) : data(context, version) {}
  virtual ~dtpFrameUpdateDataManipulator() = default;

  void addAttributeUpdate(const dtpContextID& context, const dtpWorkspaceID& workspace, const dtpZOLTObjectRef& object,
                          const dtpAttribID& attribute, int64_t start, int64_t end, const std::wstring& placedValue,
                          const std::wstring& separator, const std::wstring& failText,
                          const std::wstring& databaseValue) {
    data.addAttributeUpdate(context, workspace, object, attribute, start, end, placedValue, separator, failText,
                            databaseValue);
  }
  void addAssetUpdate(const dtpZOLTPageItemDataHolder& linkData, const std::vector<dtpAssetDetail>& placedAssets) {
    data.addAssetUpdate(linkData, placedAssets);
  }
  void addTableUpdate(const dtpContextID& context, const dtpWorkspaceID& workspace, const dtpZOLTObjectRef& object,
                      const dtpAttribID& tableType, int64_t start, int64_t end, const std::wstring& placedValue) {
    data.addTableUpdate(context, workspace, object, tableType, start, end, placedValue);
  }
  void addTemplateSectionUpdate(const dtpContextID& context, const dtpWorkspaceID& workspace,
                                const dtpZOLTObjectRef& object, const std::set<dtpZOLTObjectRef>& placedObjects,
                                const dtpAttribID::SourceRefID& sourceRef, bool isTemplateSection, int64_t start,
                                int64_t end) {
    data.addTemplateSectionUpdate(context, workspace, object, placedObjects, sourceRef, isTemplateSection, start, end);
  }
  void addCondRefUpdate(const dtpContextID& context, const dtpWorkspaceID& workspace, const dtpZOLTObjectRef& object,
                        int64_t start, int64_t end) {
    data.addCondRefUpdate(context, workspace, object, start, end);
  }
  void addAttributeGroupUpdate(const dtpContextID& context, const dtpWorkspaceID& workspace,
                               const dtpZOLTObjectRef& object, const std::set<dtpAttribID>& groupAttributes,
                               const dtpAttribID& groupID, int64_t start, int64_t end) {
    data.addAttributeGroupUpdate(context, workspace, object, groupAttributes, groupID, start, end);
  }
  void merge(const dtpFrameUpdateDataManipulator& other) {
    if (&other != this) data.merge(other.data);
  }
  static void addFrameUpdateItem(dtpFrameUpdateData& record, const dtpFrameUpdateKey& key,
                                 const dtpFrameUpdateItem& item) {
    dtpFrameUpdateData::addFrameUpdateItem(record, key, item);
  }

  dtpFrameUpdateData data;
};
