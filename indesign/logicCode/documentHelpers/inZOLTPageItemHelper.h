#pragma once
// The page-item helper over one host page item. It owns nothing: host
// interfaces are queried per operation and released before it returns.

#include <set>

#include "IDocument.h"
#include "PMRect.h"
#include "UIDRef.h"
#include "dtpPageItemGroupHelper.h"
#include "dtpPageItemHelper.h"

class IIDXMLElement;
class ISpreadLayer;
class IXMLReferenceData;

class inZOLTPageItemHelper : public dtpPageItemHelper {
 public:
  explicit inZOLTPageItemHelper(const UIDRef& item);

  bool isSameItem(const dtpPageItemHelper* other) const override;
  bool isInItemBox(double x, double y) const override;
  void setPageItemIDData(const dtpPageItemIDData& id) override;
  std::wstring getLayerName() const override;
  bool getBounds(double& left, double& top, double& right, double& bottom) const override;
  const dtpZOLTPageItemDataHolder& getZOLTPageItemData() const override;
  void setZOLTPageItemData(const dtpZOLTPageItemDataHolder& data) override;
  dtpVersionedRef getVersionedRef() const override;
  bool move(double dx, double dy) override;
  void destroy() override;
  bool isValid() const override;
  double setBottom(double y) override;
  double setTop(double y) override;
  dtpPageItemHelper* clone() const override;
  bool isGroupItem(bool strict) const override;
  bool isMultiStateObject() const override;
  bool isButton() const override;
  void adjust() override;
  bool canModify() const override;
  bool canMove() const override;
  int getPageIndex() const override;
  int getSpreadNumber() const override;
  dtpPageItem* duplicate() override;
  bool isRectangularBox() const override;
  dtpZOLTPlaceDataHolder getPlaceDataHolder() const override;
  bool setPlaceDataHolder(const dtpZOLTPlaceDataHolder& record) override;
  void applySwatch(const std::wstring& swatchName, double tint) override;
  virtual PMRect getLocation() const;
  virtual UIDRef getFrameUIDRef() const;

  // The host item the helper stands for.
  const UIDRef& getUIDRef() const { return fItem; }
  bool isTextItem() const;
  bool isAssetItem() const;
  bool isTableItem() const;
  bool setLocation(const PMRect& rect);

  static bool move(const UIDRef& item, int32 coordinateSpaceKind, double dx, double dy);
  static PMRect getItemBounds(const UIDRef& item);
  // One reference, or nil.
  static ISpreadLayer* querySpreadLayer(const UIDRef& item);
  static IXMLReferenceData* queryXMLReferenceData(const UIDRef& item, std::set<UID>& visited);
  // The outermost "ZOLTPLACE" element among the item's element and its ancestors (one reference), or nil.
  static IIDXMLElement* findXMLElement(const UIDRef& item);

 protected:
  bool isNull() const;

  UIDRef fItem;

 private:
  // The host's copy in the item's parent, where the host put it; null on failure.
  UIDRef copyItem();
};

class inZOLTPageItemGroupHelper : public dtpPageItemGroupHelper {
 public:
  explicit inZOLTPageItemGroupHelper(const UIDRef& item) : fItem(item) {}
  void setPageItemIDData(const dtpPageItemIDData& id) override;
  void* getGroupObject() const override { return nullptr; }
  void setGroupFlag(bool) override {}
  bool getGroupFlag() const override { return false; }

 private:
  UIDRef fItem;
};
