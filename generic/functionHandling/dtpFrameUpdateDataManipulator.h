#pragma once
// Builds the frame-update record of one page item: the item's collection
// reports each piece through these adders, which fill the held record.
// The process-wide instance also answers the update check of a document:
// what of its linked content differs from the server, as FrameData XML.

#include <map>
#include <set>
#include <string>

#include "dtpFrameUpdateData.h"
#include "dtpPageItemIDData.h"

class dtpDocument;

class dtpFrameUpdateDataManipulator {
 public:
  dtpFrameUpdateDataManipulator(const dtpContextID& context, const std::wstring& version) : data(context, version) {}
  virtual ~dtpFrameUpdateDataManipulator() = default;

  // Empty default context and version; holds no state the check uses.
  static dtpFrameUpdateDataManipulator& getInstance();
  static std::wstring getActionName() { return L"checkDBUpdate"; }
  // The request's "writeback" and "outputFullTable" flags steer the check;
  // the answer lists every changed piece.
  std::wstring perform(dtpDocument* document, const std::wstring& requestText);

  // One item's lines of the answer, each ending in a line feed.
  static std::wstring writeAttributeItem(const dtpFrameUpdateItem& item);
  static std::wstring writeAssetItem(const dtpFrameUpdateItem& item);
  static std::wstring writeTableItem(const dtpFrameUpdateItem& item, bool outputFullTable);
  static std::wstring writeSectionItem(const dtpFrameUpdateItem& item, const std::wstring& name);
  static std::wstring writeCondRefItem(const dtpFrameUpdateItem& item);
  static std::wstring writeAttributeGroupItem(const dtpFrameUpdateItem& item);
  static std::wstring writeObjectList(const std::wstring& name, const std::set<dtpZOLTObjectRef>& objects);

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

// Drops every piece that still equals the server, and in write-back mode the
// composite-attribute pieces (with one warning per run); frames left without
// pieces are erased.
void removeUnchangedFrameUpdates(std::map<dtpPageItemIDData, dtpFrameUpdateData>& updates, bool writeback);
// The same for the pieces of one frame; warned tells whether the composite
// warning was shown already in this run.
void filterFrameUpdateItems(dtpFrameUpdateData& items, const dtpPageItemIDData& pageItemID, bool writeback,
                            bool& warned);
bool isCompositeAttributeUpdateData(const dtpFrameUpdateItem& item);
