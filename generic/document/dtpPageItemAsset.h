#pragma once
// A graphic frame that shows server assets. Its link data names the object and
// the asset attribute; the item fetches the asset details, picks the frame's
// assets and lets the asset helper place, size and relink them.

#include <cstddef>
#include <string>
#include <vector>

#include "dtpPageItem.h"

class dtpAssetDetail;
class dtpAttribID;
class dtpCellOrigin;
class dtpPageItemAssetHelper;
class dtpPlaceData;
class dtpZOLTPageItemDataHolder;

class dtpPageItemAsset : public dtpPageItem {
 public:
  // Takes over both helpers, either of which may be null.
  dtpPageItemAsset(dtpPageItemHelper* helper, dtpPageItemAssetHelper* assetHelper);
  ~dtpPageItemAsset() override;

  dtpPageItemAssetHelper* getPageItemAssetHelper() const { return assetHelper; }

  void addUpdateQueries(dtpQueryHolder& queryHolder, const dtpUpdateOptions& options, bool flag) override;
  bool update(const dtpUpdateOptions& options) override;
  // Places the first asset entry from the place data's current one on.
  bool place(dtpPlaceData& placeData, double x, double y) override;
  void addLayerActionQueries(dtpQueryHolder& queryHolder, const dtpLayerVersion& entry) override;
  void addVersionChangeQueries(dtpQueryHolder& queryHolder, const dtpLayerVersion& entry, bool linked) override;
  bool layerAction(const dtpLayerVersionMap& layerMap, bool sections, bool flag, int kind,
                   bool contextChanged) override;
  bool layerActionWithObject(const dtpZOLTObjectRef& objectRef, const dtpLayerVersionMap& layerMap, bool flag,
                             int kind, bool contextChanged) override;
  // A frame marked "D" that gets no asset is deleted (2), and the item loses its helpers.
  int applyToTemplate(dtpPlaceData& placeData, bool flag, dtpTemplateItemIDMap& itemMap, int* mountCount,
                      dtpTemplateItem* parent) override;
  // A copy of a section frame is applied through its node, which holds the copy.
  int applyToTemplateSection(dtpTemplateItem* templateItem, dtpPlaceData& placeData,
                             dtpTemplateItemIDMap& itemMap) override;
  void addPageItemDataTo(dtpQueryHolder& queryHolder) override;
  // Nothing for a write-back: assets are never written to the server. The
  // last part of a template section also lists the objects of its copies.
  dtpFrameUpdateData getUpdateData(dtpQueryHolder& queryHolder, bool writeback) override;
  void leavePageItemData(dtpQueryHolder& queryHolder) override;
  void getRefDataAt(int64_t start, int64_t end, dtpZOLTPageItemDataHolder& holder) override;
  void collectObjectRefs(std::set<dtpZOLTObjectRef>& objects) override;
  void getMountedLayerVersionData(dtpLayerVersionMap& layerMap) override;
  void getSpaceUsage(dtpSpaceUsage& record) override;
  dtpTable::Cell getTableCell() override;
  void updateTableCell(const dtpTable::Cell& cell, const dtpXMLElement& tableRef, const dtpTable& table,
                       dtpPageItemTableHelper* tableHelper, const dtpUpdateOptions* options) override;
  bool canModify() const override;
  // These go to the asset helper too, after the base.
  void setPageItemIDData(const dtpPageItemIDData& id) override;
  void setLocked(bool locked) override;
  bool isLocked() const override;
  std::string getTypeName() const override;
  // A frame showing one of the object's assets by file name keeps only that
  // asset's reference type (made); any other is filled with the colour (framesLeft).
  void convertToTemplate(const dtpObjectDetail& object, const std::wstring& fillColour, int& made, int& framesLeft,
                         int& charsLeft) override;
  void dump(dtpDumpDocumentHandler& dumper) override;

  // The asset helper's cell origins; empty without one.
  virtual std::vector<dtpCellOrigin> getCellOrigins() const;

  // Places the frame's assets from the server: the number placed, 0 when there
  // was nothing to place, -1 on failure. Mode 2 only stores the link data.
  int importAssetData(bool clearFirst, bool reimport, bool applySize, int mode);
  // Points the frame's linked files at the server's current asset files; with
  // onlyMissing only those whose file is gone.
  void resetAssetPath(bool onlyMissing);
  // The link data of one copy of a template-section frame.
  static dtpZOLTPageItemDataHolder getTemplateSectionChildPageItemDataHolder(const dtpZOLTPageItemDataHolder& data);
  // The assets of a server answer that belong to a frame of that attribute:
  // all of them for an asset object, else those of the attribute's reference
  // type, only the Nth when the attribute names a position.
  static std::vector<dtpAssetDetail> selectAssets(const std::vector<dtpAssetDetail>& details,
                                                  const dtpAttribID& attribute, bool isAssetObject);
  // Width and height from a "zolt://...?width=..&height=.." URL; a value that
  // is no positive number is left out. True when either was read.
  static bool parseAssetURLSize(double& width, double& height, const std::wstring& url);

 protected:
  // Registers the record's assets; without an attribute, the frame's linked
  // assets as the object's own content.
  void addAssetQueries(dtpQueryHolder& queryHolder, dtpZOLTPageItemDataHolder record);
  // Registers the record and adds the frame's linked assets as its asset piece.
  void addAssetUpdate(dtpFrameUpdateData& record, dtpQueryHolder& queryHolder, dtpZOLTPageItemDataHolder linkData);

  dtpPageItemAssetHelper* assetHelper = nullptr;
};
