#pragma once
// The host-independent wrapper of one host frame, made for one operation and
// deleted by its owner. It owns its page-item helper, which does all its host
// work; deleting the item never deletes the host frame (only destroy does).
// Without a helper every helper-based operation answers false, 0, -1, null
// or an empty value.

#include <string>
#include <vector>

class dtpObjectDetail;
class dtpPageItemHelper;
class dtpPageItemTextHelper;
class dtpZOLTPageItemDataHolder;
class dtpZOLTPlaceDataHolder;

class dtpPageItem {
 public:
  // Takes over the helper, which may be null.
  explicit dtpPageItem(dtpPageItemHelper* helper = nullptr);
  dtpPageItem(const dtpPageItem&) = delete;
  dtpPageItem& operator=(const dtpPageItem&) = delete;
  virtual ~dtpPageItem();

  dtpPageItemHelper* getPageItemHelper() const { return helper; }

  // Without a helper, a shared empty record that is never changed.
  const dtpZOLTPageItemDataHolder& getZOLTPageItemData() const;
  void setZOLTPageItemData(const dtpZOLTPageItemDataHolder& data);
  // False unless both items have helpers naming the same host item.
  bool isSameItem(const dtpPageItem* other) const;
  bool operator==(const dtpPageItem& other) const;
  // False without a helper, like ==.
  bool operator!=(const dtpPageItem& other) const;
  // Within the item's bounds widened by 1e-8 on every side.
  bool containsPoint(double x, double y) const;
  bool isGroupItem() const;

  // Pasteboard bounds; the outputs stay unchanged on false. With checkValid,
  // false for an item whose host frame is gone.
  virtual bool getBounds(double& left, double& top, double& right, double& bottom, bool wholeSection,
                         bool checkValid) const;
  virtual void move(double dx, double dy);
  // Deletes the host frame.
  virtual void destroy();
  virtual std::wstring getLayerName() const;
  // Only text items have one.
  virtual dtpPageItemTextHelper* getTextHelper() const;
  virtual dtpZOLTPlaceDataHolder getPlaceDataHolder() const;
  virtual void setPlaceDataHolder(const dtpZOLTPlaceDataHolder& record);
  virtual bool canMove() const;
  virtual int getSpreadNumber() const;
  // "ASSET", "GROUP", "TABLE", "TEXT"; empty for the base.
  virtual std::string getTypeName() const;

 protected:
  dtpPageItemHelper* helper = nullptr;
  // The server objects found for the item's template section. Constructors
  // and the destructor are out of line, where the record type is complete.
  std::vector<dtpObjectDetail> fRefObjects;
  // The extent of a split section already used by its earlier parts.
  double fSectionOffset = 0;
  // Items placed for a template section through this item; not owned.
  std::vector<dtpPageItem*> fMountedItems;
};
