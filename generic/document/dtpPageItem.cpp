#include "dtpPageItem.h"

#include "dtpLogFunctions.h"
#include "dtpObjectDetail.h"
#include "dtpPageItemHelper.h"
#include "dtpZOLTPageItemDataHolder.h"
#include "dtpZOLTPlaceDataHolder.h"

namespace {
// Built on first use; never changed, so items without a helper can share it.
const dtpZOLTPageItemDataHolder& emptyPageItemData() {
  static const dtpZOLTPageItemDataHolder* empty = new dtpZOLTPageItemDataHolder();
  return *empty;
}
}  // namespace

dtpPageItem::dtpPageItem(dtpPageItemHelper* helper) : helper(helper) {}

dtpPageItem::~dtpPageItem() { delete helper; }

const dtpZOLTPageItemDataHolder& dtpPageItem::getZOLTPageItemData() const {
  return helper ? helper->getZOLTPageItemData() : emptyPageItemData();
}

void dtpPageItem::setZOLTPageItemData(const dtpZOLTPageItemDataHolder& data) {
  if (helper) helper->setZOLTPageItemData(data);
}

bool dtpPageItem::isSameItem(const dtpPageItem* other) const {
  if (!other || !helper || !other->helper) return false;
  return helper->isSameItem(other->helper);
}

bool dtpPageItem::operator==(const dtpPageItem& other) const {
  if (!helper || !other.helper) return false;
  return helper->isSameItem(other.helper);
}

bool dtpPageItem::operator!=(const dtpPageItem& other) const {
  if (!helper) return false;
  return !other.helper || !helper->isSameItem(other.helper);
}

bool dtpPageItem::containsPoint(double x, double y) const { return helper && helper->isInItemBox(x, y); }

bool dtpPageItem::isGroupItem() const { return helper && helper->isGroupItem(false); }

bool dtpPageItem::getBounds(double& left, double& top, double& right, double& bottom, bool /*wholeSection*/,
                            bool checkValid) const {
  if (!helper) return false;
  if (checkValid && !helper->isValid()) return false;
  // The union over a whole template section comes with section parts; until
  // then every item answers its own bounds.
  return helper->getBounds(left, top, right, bottom);
}

void dtpPageItem::move(double dx, double dy) {
  if (!helper) return;
  if (!canMove()) {
    dtpLogMessage(DTP_SRC, kLogWarning, "dtpPageItem::move ignored - frame cannot move");
    return;
  }
  helper->move(dx, dy);
}

void dtpPageItem::destroy() {
  if (helper) helper->destroy();
}

std::wstring dtpPageItem::getLayerName() const { return helper ? helper->getLayerName() : std::wstring(); }

dtpPageItemTextHelper* dtpPageItem::getTextHelper() const { return nullptr; }

dtpZOLTPlaceDataHolder dtpPageItem::getPlaceDataHolder() const {
  return helper ? helper->getPlaceDataHolder() : dtpZOLTPlaceDataHolder();
}

void dtpPageItem::setPlaceDataHolder(const dtpZOLTPlaceDataHolder& record) {
  if (helper) helper->setPlaceDataHolder(record);
}

bool dtpPageItem::canMove() const { return helper && helper->canMove(); }

int dtpPageItem::getSpreadNumber() const { return helper ? helper->getSpreadNumber() : -1; }

std::string dtpPageItem::getTypeName() const { return std::string(); }
