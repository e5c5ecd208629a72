#pragma once
// A group of frames as a page item; its members do most of its work, and as a
// template section it is copied, re-targeted and tiled as a whole.

#include "dtpPageItem.h"

class dtpPageItemGroupHelper;

class dtpPageItemGroup : public dtpPageItem {
 public:
  // Takes over both helpers, either of which may be null.
  dtpPageItemGroup(dtpPageItemHelper* helper, dtpPageItemGroupHelper* groupHelper);
  ~dtpPageItemGroup() override;

  dtpPageItemGroupHelper* getPageItemGroupHelper() const { return groupHelper; }

  void setPageItemIDData(const dtpPageItemIDData& id) override;
  void addUpdateQueries(dtpQueryHolder& queryHolder, const dtpUpdateOptions& options, bool flag) override;
  void addVersionChangeQueries(dtpQueryHolder& queryHolder, const dtpLayerVersion& entry, bool linked) override;
  bool layerAction(const dtpLayerVersionMap& layerMap, bool sections, bool flag, int kind,
                   bool contextChanged) override;
  bool layerActionWithObject(const dtpZOLTObjectRef& objectRef, const dtpLayerVersionMap& layerMap, bool flag,
                             int kind, bool contextChanged) override;
  // 0 without a group helper.
  int applyToTemplate(dtpPlaceData& placeData, bool flag, dtpTemplateItemIDMap& itemMap, int* mountCount,
                      dtpTemplateItem* parent) override;
  void* getExtension() override;
  dtpFrameUpdateData getUpdateData(dtpQueryHolder& queryHolder, bool writeback) override;
  void addFrameUpdateData(dtpFrameUpdateMap& updates, dtpQueryHolder& queryHolder, bool writeback) override;
  void collectObjectRefs(std::set<dtpZOLTObjectRef>& objects) override;
  void getSpaceUsage(dtpSpaceUsage& record) override;
  int clearSourceReference(bool clear) override;
  std::string getTypeName() const override;
  void setLocked(bool locked) override;
  bool isLocked() const override;
  void dump(dtpDumpDocumentHandler& dumper) override;
  int applyToTemplateSection(dtpTemplateItem* templateItem, dtpPlaceData& placeData,
                             dtpTemplateItemIDMap& itemMap) override;
  bool updateChildren(const dtpUpdateOptions& options) override;

 protected:
  dtpPageItemGroupHelper* groupHelper = nullptr;
};
