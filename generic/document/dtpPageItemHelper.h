#pragma once
// The host work of one generic page item: type tests, geometry, link data,
// layers, duplication and deletion. The page item owns its helper.

#include <string>

class dtpPageItem;
class dtpPageItemIDData;
class dtpVersionedRef;
class dtpZOLTPageItemDataHolder;
class dtpZOLTPlaceDataHolder;

class dtpPageItemHelper {
 public:
  virtual ~dtpPageItemHelper() = default;

  virtual bool isSameItem(const dtpPageItemHelper* other) const = 0;
  virtual bool isInItemBox(double x, double y) const = 0;
  virtual void setPageItemIDData(const dtpPageItemIDData& id) = 0;
  virtual std::wstring getLayerName() const = 0;
  // Pasteboard bounds in points.
  virtual bool getBounds(double& left, double& top, double& right, double& bottom) const = 0;
  // Never a missing record: an item without link data answers an empty one.
  virtual const dtpZOLTPageItemDataHolder& getZOLTPageItemData() const = 0;
  virtual void setZOLTPageItemData(const dtpZOLTPageItemDataHolder& data) = 0;
  // The version data of the item's link data.
  virtual dtpVersionedRef getVersionedRef() const = 0;
  virtual bool move(double dx, double dy) = 0;
  virtual void destroy() = 0;
  virtual bool isValid() const = 0;
  // Each answers the former edge.
  virtual double setBottom(double y) = 0;
  virtual double setTop(double y) = 0;
  virtual void reserved1() {}
  virtual dtpPageItemHelper* clone() const = 0;
  virtual bool isGroupItem(bool strict) const = 0;
  virtual bool isMultiStateObject() const = 0;
  virtual bool isButton() const = 0;
  virtual void adjust() = 0;
  virtual bool canModify() const = 0;
  virtual bool canMove() const = 0;
  virtual int getPageIndex() const = 0;
  virtual int getSpreadNumber() const = 0;
  // A copy lying exactly over this item; the caller owns it.
  virtual dtpPageItem* duplicate() = 0;
  virtual bool isRectangularBox() const = 0;
  virtual dtpZOLTPlaceDataHolder getPlaceDataHolder() const = 0;
  virtual bool setPlaceDataHolder(const dtpZOLTPlaceDataHolder& record) = 0;
  virtual int reserved2() const { return 0; }
  virtual void applySwatch(const std::wstring& swatchName, double tint) = 0;
};
