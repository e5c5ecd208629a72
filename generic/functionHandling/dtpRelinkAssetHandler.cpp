/*
 * Walks a document's page items, has the asset frames it finds reset their file paths, and turns
 * the tally into a message and an XML reply. The walk gets no result back from a frame: the
 * outcome is read from the instance's counter and set, which change through addAssetToRelink and
 * setAssetRelinked. Both are therefore emptied before the walk and read only after it; what is
 * still in the set then counts as failed.
 */
#include "dtpRelinkAssetHandler.h"

#include <memory>

#include "dtpDocument.h"
#include "dtpLogFunctions.h"
#include "dtpPageItem.h"
#include "dtpPageItemAsset.h"
#include "dtpPageItemIterator.h"
#include "dtpPageItemTable.h"
#include "dtpPageItemTableHelper.h"
#include "dtpPageItemText.h"
#include "dtpXMLElement.h"
#include "inZOLTHostGlue.h"
#include "inZOLTPageFactory.h"

namespace {
const char* const kRelinkKey = "0xa7a00kZOLTAssetRelinkKey";
const char* const kDoneKey = "0xa7a00kZOLTAssetRelinkDoneKey";
const char* const kErrorKey = "0xa7a00kZOLTAssetRelinkErrKey";
}  // namespace

// The first filter picks the items perform walks over, the second the members relinkItem descends
// into. The flags are positional, so their order must match the filter's constructor.
dtpRelinkAssetHandler::dtpRelinkAssetHandler()
    : filter(true, true, false, true, true, false, true, true, false, false),
      memberFilter(true, true, false, false, true, false, true, true, true, false) {}

dtpRelinkAssetHandler& dtpRelinkAssetHandler::getInstance() {
  static dtpRelinkAssetHandler instance;
  return instance;
}

std::wstring dtpRelinkAssetHandler::getActionName() { return L"relinkAssets"; }

void dtpRelinkAssetHandler::addAssetToRelink(const dtpZOLTObjectRef& asset) {
  if (!asset.isEmpty()) assetsToRelink.insert(asset);
}

// Counts reports, not distinct assets: two frames that report the same asset add 2, though the set
// holds it once.
void dtpRelinkAssetHandler::setAssetRelinked(const dtpZOLTObjectRef& asset) {
  ++doneCount;
  assetsToRelink.erase(asset);
}

std::wstring dtpRelinkAssetHandler::perform(dtpDocument& document, bool missingOnly) {
  std::unique_ptr<dtpPageItemIterator> items = inZOLTPageFactory::createPageItemIterator(filter, &document);
  doneCount = 0;
  assetsToRelink.clear();
  while (items && items->next()) {
    std::unique_ptr<dtpPageItem> item(items->getCurrentItem());
    relinkItem(item.get(), missingOnly);
  }
  items.reset();

  dtpXMLElement reply;
  reply.setName(getActionName(), true);
  reply.setLongAttribute(L"DoneCount", doneCount);
  // With three done and A1 and A2 left over, the text is "3", the done text, a new line, the error
  // text and " A1, A2".
  std::wstring message = std::to_wstring(doneCount) + L" " + translateString(kDoneKey);
  if (!assetsToRelink.empty()) {
    message += L"\n" + translateString(kErrorKey);
    bool first = true;
    for (const dtpZOLTObjectRef& asset : assetsToRelink) {
      if (!first) message += L",";
      message += L" " + asset.objectID;
      first = false;
      dtpXMLElement problem;
      problem.setName(L"ProblemObject", true);
      problem.setObjectRefAttributes(L"O", L"OT", asset);
      reply.addChild(problem);
    }
    dtpAlertWithDetail(DTP_SRC, kRelinkKey, message, kLogError);
  } else if (missingOnly) {
    dtpLogCategoryMessage(DTP_SRC, kLogInfo, "dtpRelinkAssetHandler", "%ls [%ls]", translateString(kRelinkKey).c_str(),
                          message.c_str());
  } else {
    dtpAlertWithDetail(DTP_SRC, kRelinkKey, message, kLogInfo);
  }
  return reply.toString(3);
}

// An item that can't be modified is skipped together with its cells or members.
void dtpRelinkAssetHandler::relinkItem(dtpPageItem* item, bool missingOnly) {
  if (item == nullptr || !item->canModify()) return;
  if (auto* asset = dynamic_cast<dtpPageItemAsset*>(item)) {
    asset->resetAssetPath(missingOnly);
    return;
  }
  if (auto* table = dynamic_cast<dtpPageItemTable*>(item)) {
    dtpPageItemTableHelper* cells = table->getPageItemTableHelper();
    // The next cell is fetched before reset deletes the current one. Cells go through relinkItem
    // again, so the assets inside them are found as members.
    for (std::unique_ptr<dtpPageItemText> cell(cells->firstItem()); cell; cell.reset(cells->nextItem()))
      relinkItem(cell.get(), missingOnly);
    return;
  }
  std::unique_ptr<dtpPageItemIterator> children = inZOLTPageFactory::createChildIterator(memberFilter, item);
  while (children && children->next()) {
    std::unique_ptr<dtpPageItem> child(children->getCurrentItem());
    relinkItem(child.get(), missingOnly);
  }
}
