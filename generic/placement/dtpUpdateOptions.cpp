/*
 * Decides, for one update of placed content, whether a given attribute, asset, table or object may
 * be refreshed. The options come from flags set in code or from an XML element whose children are
 * sorted by type into three sets. The ID queries only read them: reject an ID without attribute
 * text, let the matching all-flag admit the rest, then look the ID up in its own set. They do not
 * consult the object restriction, so a caller that needs both answers has to ask for both.
 */
#include "dtpUpdateOptions.h"

#include "dtpLog.h"
#include "dtpLogFunctions.h"
#include "dtpXMLElement.h"

namespace {
const char* const kCategory = "dtpUpdateOptions";

bool contains(const std::set<dtpAttribID>& set, const dtpAttribID& key) { return set.find(key) != set.end(); }
}  // namespace

dtpUpdateOptions::dtpUpdateOptions(bool allAttr, bool allAsset, bool allTable, long rangeStart, long rangeEnd)
    : allAttr(allAttr), allAsset(allAsset), allTable(allTable), rangeStart(rangeStart), rangeEnd(rangeEnd) {}

dtpUpdateOptions::dtpUpdateOptions(bool forced)
    : allAttr(true),
      allAsset(true),
      allTable(true),
      forced(forced),
      templateSection(true),
      repeatArea(true),
      forcedAttribGroups(true) {}

dtpUpdateOptions::dtpUpdateOptions(const dtpXMLElement& element) {
  if (element.name != L"updateOptions") return;
  element.getBoolAttribute(L"allAttr", allAttr);
  element.getBoolAttribute(L"allAsset", allAsset);
  element.getBoolAttribute(L"allTable", allTable);
  element.getBoolAttribute(L"forced", forced);
  element.getBoolAttribute(L"dontUpdateValue", dontUpdateValue);
  element.getBoolAttribute(L"templateSection", templateSection);
  element.getBoolAttribute(L"repeatArea", repeatArea);
  element.getBoolAttribute(L"tryTableContent", tryTableContent);
  element.getIntAttribute(L"versionChange", versionChange);
  // The only flag here that starts out true, so it is read only when present and an element
  // without it keeps the counts displayed.
  if (element.hasAttribute(L"displayUpdateCount")) element.getBoolAttribute(L"displayUpdateCount", displayUpdateCount);
  element.getObjectRefAttributes(L"O", L"OT", objectRestriction);

  for (const dtpXMLElement& child : element.children) {
    if (child.name != L"attribUpdate") continue;
    dtpAttribID id(child);
    int32_t type = 0;
    child.getIntAttribute(L"type", type);
    // An entry that names no attribute is dropped before its type is looked at, so it reaches no
    // set and logs no bad type.
    if (id == dtpAttribID()) continue;
    switch (type) {
      case 0:
        attribSet.insert(id);
        break;
      case 1:
        assetSet.insert(id);
        break;
      case 2:
        tableSet.insert(id);
        break;
      default:
        dtpLogCategoryMessage(DTP_SRC, kLogError, kCategory, "bad type passed %d - ignored", type);
        break;
    }
  }
}

bool dtpUpdateOptions::isAttrIncluded(const dtpAttribID& id) const {
  if (id.getID().empty()) return false;
  if (allAttr) return true;
  // Attribute entries name no reference: a value read through another
  // reference is still the same attribute.
  const dtpAttribID key = id.getUpdateMatchKey().withoutAttributeRef();
  // The check keeps the key's text from being built and the whole set from being walked while
  // debug logging is off.
  if (dtpLog::getInstance().isEnabled(kLogDebug, kCategory)) {
    dtpLogCategoryMessage(DTP_SRC, kLogDebug, kCategory, "searching for %ls", key.toString().c_str());
    for (const dtpAttribID& entry : attribSet)
      dtpLogCategoryMessage(DTP_SRC, kLogDebug, kCategory, "Attribute is %ls", entry.toString().c_str());
  }
  return contains(attribSet, key);
}

bool dtpUpdateOptions::isAssetIncluded(const dtpAttribID& id) const {
  if (id.getID().empty()) return false;
  // The reference stays in the key here, unlike for attributes, so the same asset attribute read
  // through another reference needs its own entry.
  return allAsset || contains(assetSet, id.getUpdateMatchKey());
}

bool dtpUpdateOptions::isTableIncluded(const dtpAttribID& id) const {
  if (id.getID().empty()) return false;
  return allTable || contains(tableSet, id.getUpdateMatchKey());
}

bool dtpUpdateOptions::isObjectIncluded(const dtpZOLTObjectRef& ref) const {
  return objectRestriction.isEmpty() || ref == objectRestriction;
}
