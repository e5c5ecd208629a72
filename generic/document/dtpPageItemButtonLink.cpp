/*
 * Ties the URL of a button to one attribute named in its link data. addUpdateQueries,
 * addPageItemDataTo and getUpdateData put that attribute into a query holder, while updateButton
 * and compareFrameUpdateDataWithDB look its value up. They act only when FT is 16 and A is filled.
 * addPageItemDataTo can fill A from the URL; until it has done so, the other methods pass over a
 * button whose A is empty.
 */
#include "dtpAttributeValue.h"
#include "dtpLogFunctions.h"
#include "dtpObjectRetrievalInterface.h"
#include "dtpPageItemButton.h"
#include "dtpPageItemButtonHelper.h"
#include "dtpQueryHolder.h"
#include "dtpUpdateCounts.h"
#include "dtpUpdateOptions.h"
#include "dtpXMLElement.h"
#include "dtpZOLTPlaceDataHolder.h"

// A button linked to a server attribute ("FT" 16) shows the attribute's value as its URL.

namespace {
constexpr int32_t kAttributeButton = 16;

// The attribute's current value as the button shows it; empty when it cannot be read.
std::wstring attributeText(const dtpZOLTPageItemDataHolder& data, const dtpZOLTPlaceDataHolder& place) {
  return dtpObjectRetrievalInterface::getInstance()
      .getAttributeValue(data.getContextID(), data.getWorkspaceID(), place.O, data.A, data.getVersionID(), place.PL)
      .getValueString(L", ", true);
}

// Names the same context, workspace, object, attribute, version and PL as attributeText looks up,
// but in another argument order, so a change to one key belongs in both.
void addAttributeQuery(dtpQueryHolder& queryHolder, const dtpZOLTPageItemDataHolder& data,
                       const dtpZOLTPlaceDataHolder& place) {
  queryHolder.addAttrib(data.A, data.getContextID(), data.getWorkspaceID(), place.O, data.getVersionID(), place.PL);
}
}  // namespace

// Replaces the group's method without calling it, so the members of a button are not asked here.
void dtpPageItemButton::addUpdateQueries(dtpQueryHolder& queryHolder, const dtpUpdateOptions& options,
                                         bool /*flag*/) {
  const dtpZOLTPageItemDataHolder& data = getZOLTPageItemData();
  if (data.FT != kAttributeButton || !buttonHelper || data.A.isEmpty() || !options.isAttrIncluded(data.A)) return;
  addAttributeQuery(queryHolder, data, getPlaceDataHolder());
}

bool dtpPageItemButton::update(const dtpUpdateOptions& options) {
  const dtpZOLTPageItemDataHolder& data = getZOLTPageItemData();
  if (data.FT == kAttributeButton && buttonHelper && !data.A.isEmpty() && options.isAttrIncluded(data.A))
    updateButton();
  return true;
}

void dtpPageItemButton::addPageItemDataTo(dtpQueryHolder& queryHolder) {
  if (getZOLTPageItemData().FT != kAttributeButton || !buttonHelper) return;
  dtpZOLTPageItemDataHolder data = getZOLTPageItemData();
  if (data.A.isEmpty()) {
    // A button made before it was linked keeps its attribute in its URL.
    const std::wstring url = buttonHelper->getButtonURLText();
    if (!url.empty()) {
      dtpXMLElement element;
      element.parseElement(url);
      const dtpAttribID attribute(element);
      // An ID that comes out empty is not stored, and then no query is added either.
      if (!attribute.isEmpty()) {
        data.A = attribute;
        // Stored in the item and not just in the local copy, so that update and getUpdateData find
        // A filled from now on.
        setZOLTPageItemData(data);
      }
    }
  }
  if (!data.A.isEmpty()) addAttributeQuery(queryHolder, data, getPlaceDataHolder());
}

dtpFrameUpdateData dtpPageItemButton::getUpdateData(dtpQueryHolder& queryHolder, bool writeback) {
  dtpFrameUpdateData record = dtpPageItemGroup::getUpdateData(queryHolder, writeback);
  const dtpZOLTPageItemDataHolder data = getZOLTPageItemData();
  if (data.FT != kAttributeButton || !buttonHelper || data.A.isEmpty()) return record;
  const dtpZOLTPlaceDataHolder place = getPlaceDataHolder();
  // The base call adds queries only without writeback and for a last section part, so the
  // attribute is added here for each linked button.
  addAttributeQuery(queryHolder, data, place);
  record.addAttributeUpdate(data.getContextID(), data.getWorkspaceID(), place.O, data.A, -1, -1,
                            buttonHelper->getButtonURLText(), L"", L"", L"");
  const std::wstring version = data.getVersionID();
  if (!version.empty()) {
    // A version already in the record stays: with V1 there and V2 on the button, V1 is kept and
    // the clash is logged.
    if (record.defaultVersion.empty())
      record.defaultVersion = version;
    else if (record.defaultVersion != version)
      dtpLogErrorAlert(DTP_SRC, "frame has > 1 version.");
  }
  return record;
}

// False also stands for a button that is not linked. An attribute that cannot be read gives empty
// text, which equals an empty placed value.
bool dtpPageItemButton::compareFrameUpdateDataWithDB(dtpFrameUpdateData& /*updateData*/, dtpFrameUpdateItem& item,
                                                     const dtpObjectDetail& /*objectDetail*/,
                                                     bool /*withConversions*/) {
  const dtpZOLTPageItemDataHolder data = getZOLTPageItemData();
  if (data.FT != kAttributeButton || data.A.isEmpty()) return false;
  item.databaseValue = attributeText(data, getPlaceDataHolder());
  return item.databaseValue == item.placedValue;
}

void dtpPageItemButton::updateButton() {
  const dtpZOLTPageItemDataHolder data = getZOLTPageItemData();
  if (data.FT != kAttributeButton || data.A.isEmpty() || !buttonHelper) return;
  // Counts only when the helper reports a changed URL, so a repeated update with the same value
  // adds nothing.
  if (buttonHelper->setButtonURLText(attributeText(data, getPlaceDataHolder())))
    dtpUpdateCounts::getInstance().incrementCount(dtpUpdateCounts::kTextUpdate);
}
