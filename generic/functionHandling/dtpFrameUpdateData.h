#pragma once
// What one linked frame shows of the server, piece by piece: under which
// context, workspace, object, version (and source reference) each attribute
// value, asset, table, object list or attribute group was placed. Filled by
// the page items and story references, compared with the server and written
// as the update check's reply.

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "dtpAttribID.h"
#include "dtpContextID.h"
#include "dtpWorkspaceID.h"
#include "dtpZOLTObjectRef.h"

class dtpAssetDetail;
class dtpZOLTPageItemDataHolder;

class dtpFrameUpdateKey {
 public:
  dtpFrameUpdateKey() = default;
  dtpFrameUpdateKey(const dtpContextID& context, const dtpWorkspaceID& workspace, const dtpZOLTObjectRef& object,
                    const std::wstring& version, const dtpAttribID::SourceRefID& sourceRef = dtpAttribID::SourceRefID())
      : context(context), workspace(workspace), object(object), version(version), sourceRef(sourceRef) {}

  // Context, workspace, object, version, source reference.
  static int compare(const dtpFrameUpdateKey& a, const dtpFrameUpdateKey& b);
  bool operator<(const dtpFrameUpdateKey& other) const { return compare(*this, other) < 0; }
  bool operator==(const dtpFrameUpdateKey& other) const { return compare(*this, other) == 0; }

  dtpContextID context;
  dtpWorkspaceID workspace;
  dtpZOLTObjectRef object;
  std::wstring version;
  dtpAttribID::SourceRefID sourceRef;  // only for template sections and repeat areas
};

class dtpFrameUpdateItem {
 public:
  enum Kind : int32_t {
    kAttribute = 1,
    kAsset = 2,
    kTable = 3,
    kTemplateSection = 5,  // shown by a whole frame
    kRepeatArea = 6,       // a repeat reference in text
    kCondRef = 7,
    kAttributeGroup = 8
  };

  dtpFrameUpdateItem() = default;
  dtpFrameUpdateItem(int32_t kind, const dtpAttribID& attribute, int64_t start, int64_t end)
      : attribute(attribute), kind(kind), start(start), end(end) {}

  // Attribute, the value texts, placed assets, range, kind, structure match,
  // changed attributes; the fail text and the object and group sets do not count.
  static int compare(const dtpFrameUpdateItem& a, const dtpFrameUpdateItem& b);

  dtpAttribID attribute;
  int32_t kind = 0;
  int64_t start = 0;  // -1 for pieces that are no text range
  int64_t end = 0;
  std::wstring placedValue;
  std::wstring separator;
  std::wstring databaseValue;
  std::wstring failText;  // the reference's "TF"
  bool structureMatch = false;
  bool allValues = false;  // the frame update refreshes every value of the piece
  std::map<dtpZOLTObjectRef, std::wstring> placedAssets;  // asset object -> version
  std::set<dtpZOLTObjectRef> placedObjects;
  std::set<dtpZOLTObjectRef> databaseObjects;
  std::set<dtpAttribID> changedAttributes;
  std::set<dtpAttribID> placedGroupAttributes;
  std::set<dtpAttribID> databaseGroupAttributes;
};

class dtpFrameUpdateData {
 public:
  using ItemMap = std::map<dtpFrameUpdateKey, std::vector<dtpFrameUpdateItem>>;

  dtpFrameUpdateData() = default;
  dtpFrameUpdateData(const dtpContextID& context, const std::wstring& version)
      : defaultContext(context), defaultVersion(version) {}
  dtpFrameUpdateData(const dtpFrameUpdateData&) = default;
  dtpFrameUpdateData& operator=(const dtpFrameUpdateData&) = default;
  virtual ~dtpFrameUpdateData() = default;

  // Every adder records nothing without a context (given or default), and,
  // except the conditional reference, without a workspace or a whole object.
  // Keys take the default version, the asset's excepted.

  // An equal piece already listed under the key is not added again.
  void addAttributeUpdate(const dtpContextID& context, const dtpWorkspaceID& workspace, const dtpZOLTObjectRef& object,
                          const dtpAttribID& attribute, int64_t start, int64_t end, const std::wstring& placedValue,
                          const std::wstring& separator, const std::wstring& failText,
                          const std::wstring& databaseValue);
  // Context, workspace, object and version of the frame's link data.
  void addAssetUpdate(const dtpZOLTPageItemDataHolder& linkData, const std::vector<dtpAssetDetail>& placedAssets);
  void addTableUpdate(const dtpContextID& context, const dtpWorkspaceID& workspace, const dtpZOLTObjectRef& object,
                      const dtpAttribID& tableType, int64_t start, int64_t end, const std::wstring& placedValue);
  void addTemplateSectionUpdate(const dtpContextID& context, const dtpWorkspaceID& workspace,
                                const dtpZOLTObjectRef& object, const std::set<dtpZOLTObjectRef>& placedObjects,
                                const dtpAttribID::SourceRefID& sourceRef, bool isTemplateSection, int64_t start,
                                int64_t end);
  void addCondRefUpdate(const dtpContextID& context, const dtpWorkspaceID& workspace, const dtpZOLTObjectRef& object,
                        int64_t start, int64_t end);
  void addAttributeGroupUpdate(const dtpContextID& context, const dtpWorkspaceID& workspace,
                               const dtpZOLTObjectRef& object, const std::set<dtpAttribID>& groupAttributes,
                               const dtpAttribID& groupID, int64_t start, int64_t end);
  // Appends the other record's items key by key; the defaults stay.
  void merge(const dtpFrameUpdateData& other);
  // Appends a copy of the item under the key, which is made when missing.
  static void addFrameUpdateItem(dtpFrameUpdateData& record, const dtpFrameUpdateKey& key,
                                 const dtpFrameUpdateItem& item);

  ItemMap items;
  dtpContextID defaultContext;  // for adders given no context
  std::wstring defaultVersion;  // the key's version of every adder but the asset's

 private:
  // The key of a piece, false when the piece is not to be recorded.
  bool makeKey(const dtpContextID& context, const dtpWorkspaceID& workspace, const dtpZOLTObjectRef& object,
               const dtpAttribID::SourceRefID& sourceRef, dtpFrameUpdateKey& key) const;
};
