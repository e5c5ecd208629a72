#include "inZOLTLogicScriptEventProvider.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "ScriptRunner.h"
#include "dtpLogFunctions.h"
#include "dtpModularPlaceHandler.h"
#include "dtpPageItem.h"
#include "dtpPerformance.h"
#include "dtpPageItemHelper.h"
#include "dtpPlaceData.h"
#include "dtpTemplateItem.h"
#include "dtpZOLTLogicEvent.h"
#include "dtpZOLTStringUtils.h"
#include "inZOLTDocumentHelper.h"
#include "inZOLTLogicUtils.h"
#include "inZOLTPageItemHelper.h"
#include "inZOLTTablePageItemHelper.h"

namespace {

const char* const kObjectName = "zoltLogicEvent";
const char* const kCategory = "dtpZOLTLogicEvent";

// Error codes returned to scripts.
constexpr ErrorCode kZOLTLogicFailureError = 0xA7A00;
constexpr ErrorCode kZOLTLogicParameterError = 0xA7A01;
constexpr ErrorCode kZOLTLogicNoResultError = 0xA7A03;

// Script texts may hold any character: the log gets them as UTF-8.
std::string utf8(const std::wstring& text) { return dtpZOLTStringUtils::toUTF8(text); }

// A text parameter by position; false when it is missing or not a text.
bool stringParameter(const zhost::ScriptCall& call, std::size_t index, std::wstring& out) {
  if (index >= call.arguments.size() || call.arguments[index].kind() != zhost::ScriptValue::kString) return false;
  out = dtpZOLTStringUtils::fromUTF8(call.arguments[index].asString());
  return true;
}

ErrorCode getValue(zhost::ScriptCall& call) {
  std::wstring name;
  if (!stringParameter(call, 0, name)) {
    call.errorMessage = "getValue needs the value name as a text";
    return kZOLTLogicParameterError;
  }
  dtpLogCategoryMessage(DTP_SRC, kLogDebug, kCategory, "enter getValue(%s)\n", utf8(name).c_str());
  std::wstring value = dtpZOLTLogicEvent::getInstance().getValue(name);
  call.result = zhost::ScriptValue::string(dtpZOLTStringUtils::toUTF8(value));
  dtpLogCategoryMessage(DTP_SRC, kLogDebug, kCategory, "done getValue(%s)\n", utf8(name).c_str());
  return kSuccess;
}

ErrorCode setValue(zhost::ScriptCall& call) {
  std::wstring name, value;
  if (!stringParameter(call, 0, name) || !stringParameter(call, 1, value)) {
    call.errorMessage = "setValue needs the value name and the value as texts";
    return kZOLTLogicParameterError;
  }
  if (!dtpZOLTLogicEvent::getInstance().setValue(name, value)) {
    dtpLogCategoryMessage(DTP_SRC, kLogError, kCategory, "Unable to set value %s to %s", utf8(name).c_str(),
                          utf8(value).c_str());
    return kZOLTLogicNoResultError;
  }
  return kSuccess;
}

ErrorCode readOnly(zhost::ScriptCall& call) {
  call.errorMessage = "the property is read-only";
  return kZOLTLogicFailureError;
}

// The host object a script passed; false when the parameter is missing or no
// host object of that type.
bool objectParameter(const zhost::ScriptCall& call, std::size_t index, const char* type, UIDRef& ref) {
  if (index >= call.arguments.size()) return false;
  const zhost::ScriptValue& value = call.arguments[index];
  if (value.kind() != zhost::ScriptValue::kObject || value.objectType() != type) return false;
  ref = value.objectRef();
  return true;
}

ErrorCode activeDocument(zhost::ScriptCall& call) {
  dtpLogCategoryMessage(DTP_SRC, kLogDebug, kCategory, "enter activeDocument\n");
  call.result = zhost::ScriptValue::object(inZOLTLogicScriptEventProvider::kDocumentType,
                                           dtpZOLTLogicEvent::getInstance().getDocumentRef());
  dtpLogCategoryMessage(DTP_SRC, kLogDebug, kCategory, "done activeDocument\n");
  return kSuccess;
}

// A host object has a script object while it lives in its database.
bool hasHostObject(const UIDRef& ref) { return ref.ExistsInDB(); }

// A page item as its host item's script object; items of other helpers and
// table frames are left out.
void addPageItem(const dtpPageItem* item, std::vector<zhost::ScriptValue>& list) {
  const auto* helper = item ? dynamic_cast<const inZOLTPageItemHelper*>(item->getPageItemHelper()) : nullptr;
  if (!helper || helper->isTableItem()) return;
  if (!hasHostObject(helper->getUIDRef())) {
    dtpLogErrorAlert(DTP_SRC, "No IScript for page item");
    return;
  }
  list.push_back(zhost::ScriptValue::object(inZOLTLogicScriptEventProvider::kPageItemType, helper->getUIDRef()));
}

// The event's own page item; a table stands for the frame that holds it.
void addEventPageItem(const dtpPageItem& item, std::vector<zhost::ScriptValue>& list) {
  if (const auto* table = dynamic_cast<const inZOLTTablePageItemHelper*>(item.getPageItemHelper())) {
    UIDRef frame = table->getFrameUIDRef();
    if (!hasHostObject(frame)) {
      dtpLogErrorAlert(DTP_SRC, "No IScript for table");
      return;
    }
    list.push_back(zhost::ScriptValue::object(inZOLTLogicScriptEventProvider::kPageItemType, frame));
    return;
  }
  const auto* helper = dynamic_cast<const inZOLTPageItemHelper*>(item.getPageItemHelper());
  if (!helper) return;
  if (!hasHostObject(helper->getUIDRef())) {
    dtpLogErrorAlert(DTP_SRC, "No IScript for page item");
    return;
  }
  list.push_back(zhost::ScriptValue::object(inZOLTLogicScriptEventProvider::kPageItemType, helper->getUIDRef()));
}

// The items the document holds mounted for the place data's current object.
void addMountedItems(const dtpPlaceData& placeData, const UIDRef& document, std::vector<zhost::ScriptValue>& list) {
  const dtpZOLTObjectRef& object = placeData.getCurrentObjectRef();
  if (object.isEmpty() || document == UIDRef::gNull) return;
  std::set<dtpPageItem*> found;
  inZOLTDocumentHelper(document).getMountedItems(found, object);
  std::vector<std::unique_ptr<dtpPageItem>> items(found.begin(), found.end());
  for (const auto& item : items) addPageItem(item.get(), list);
}

ErrorCode allPageItems(zhost::ScriptCall& call) {
  dtpLogCategoryMessage(DTP_SRC, kLogDebug, kCategory, "enter allPageItems\n");
  dtpZOLTLogicEvent& event = dtpZOLTLogicEvent::getInstance();
  std::vector<zhost::ScriptValue> list;
  if (const dtpZOLTLogicEvent::MountItems* nodes = event.getMountItemsConst()) {
    // A node's associated items follow what it collects, so those of a plain
    // frame are listed twice.
    for (const dtpTemplateItem* node : *nodes) {
      if (!node || !node->getPageItem()) continue;
      std::set<dtpPageItem*> collected;
      node->collectPageItems(collected);
      for (const dtpPageItem* item : collected) addPageItem(item, list);
      for (const dtpPageItem* item : node->getExtraItems()) addPageItem(item, list);
    }
  } else if (event.getPageItem()) {
    addEventPageItem(*event.getPageItem(), list);
  } else if (event.getPlaceData() && event.getPlaceData()->hasCurrentEntry()) {
    addMountedItems(*event.getPlaceData(), event.getDocumentRef(), list);
  }
  call.result = zhost::ScriptValue::list(std::move(list));
  dtpLogCategoryMessage(DTP_SRC, kLogDebug, kCategory, "done allPageItems\n");
  return kSuccess;
}

std::int32_t mountItemCount() {
  const dtpZOLTLogicEvent::MountItems* items = dtpZOLTLogicEvent::getInstance().getMountItemsConst();
  return items ? std::int32_t(items->size()) : -1;
}

// A script's number as an index: truncated towards zero, refused when it is
// not finite or leaves the 32-bit range (a cast would be undefined there).
bool indexParameter(const zhost::ScriptCall& call, std::size_t index, std::int32_t& out) {
  if (index >= call.arguments.size() || call.arguments[index].kind() != zhost::ScriptValue::kNumber) return false;
  double number = std::trunc(call.arguments[index].asNumber());
  if (!std::isfinite(number) || number < double(INT32_MIN) || number > double(INT32_MAX)) return false;
  out = std::int32_t(number);
  return true;
}

ErrorCode associate(zhost::ScriptCall& call) {
  UIDRef item;
  std::int32_t index = 0;
  if (!indexParameter(call, 0, index) ||
      !objectParameter(call, 1, inZOLTLogicScriptEventProvider::kPageItemType, item)) {
    call.errorMessage = "associate needs an index (a whole number within 32 bits) and a page item";
    return kZOLTLogicParameterError;
  }
  dtpZOLTLogicEvent& event = dtpZOLTLogicEvent::getInstance();
  const dtpZOLTLogicEvent::MountItems* nodes = event.getMountItemsConst();
  dtpTemplateItem* node = nodes && index >= 0 && std::size_t(index) < nodes->size() ? (*nodes)[index] : nullptr;
  std::unique_ptr<dtpPageItem> pageItem;
  if (node && node->getPageItem()) pageItem.reset(inZOLTLogicUtils::createPageItem(item));
  if (!pageItem) {
    dtpLogCategoryMessage(DTP_SRC, kLogError, kCategory, "Failed to associate index %d, list size %d", index,
                          mountItemCount());
    return kZOLTLogicNoResultError;
  }
  if (node->associateItem(std::move(pageItem))) {
    const dtpPageItemHelper* helper = node->getPageItem()->getPageItemHelper();
    const std::int32_t pageIndex = helper ? helper->getPageIndex() : -1;
    double top = 0, left = 0, right = 0, bottom = 0;
    if (pageIndex < 0)
      dtpLogCategoryMessage(DTP_SRC, kLogWarning, kCategory, "page item has invalid page index");
    else if (inZOLTDocumentHelper(event.getDocumentRef()).getPageDimensions(top, left, right, bottom, pageIndex))
      // The new item may push the module's lower items down: the module is
      // laid out again against the page's bottom edge.
      dtpModularPlaceHandler::adjust(*event.getMountItems(), true, bottom);
  }
  return kSuccess;
}

ErrorCode destroy(zhost::ScriptCall& call) {
  UIDRef item;
  if (!objectParameter(call, 0, inZOLTLogicScriptEventProvider::kPageItemType, item)) {
    call.errorMessage = "destroy needs a page item";
    return kZOLTLogicParameterError;
  }
  std::unique_ptr<dtpPageItem> pageItem(inZOLTLogicUtils::createPageItem(item));
  if (const dtpZOLTLogicEvent::MountItems* nodes = dtpZOLTLogicEvent::getInstance().getMountItemsConst()) {
    for (dtpTemplateItem* node : *nodes)
      if (node && node->destroyItem(pageItem.get())) return kSuccess;
  }
  dtpLogCategoryMessage(DTP_SRC, kLogError, kCategory, "Item not destroyed, %d, %d",
                        std::int32_t(item.GetUID().Get()), mountItemCount());
  return kZOLTLogicNoResultError;
}

// Script methods are timed under their script names.
zhost::ScriptMember timed(const char* name, ErrorCode (*method)(zhost::ScriptCall&)) {
  return [name, method](zhost::ScriptCall& call) {
    dtpPerformance::Item timing(dtpPerformance::kScriptAction, std::string(name));
    return method(call);
  };
}

}  // namespace

void inZOLTLogicScriptEventProvider::define() {
  zhost::ScriptObjectModel& model = zhost::ScriptObjectModel::instance();
  if (model.hasObject(kObjectName)) return;
  model.defineMethod(kObjectName, "getValue", timed("getValue", getValue));
  model.defineMethod(kObjectName, "setValue", timed("setValue", setValue));
  model.defineProperty(kObjectName, "activeDocument", activeDocument, readOnly);
  model.defineProperty(kObjectName, "allPageItems", allPageItems, readOnly);
  model.defineMethod(kObjectName, "associate", timed("associate", associate));
  model.defineMethod(kObjectName, "destroy", timed("destroy", destroy));
}
