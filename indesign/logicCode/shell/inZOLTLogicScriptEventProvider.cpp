/*
 * Turns script property reads and method calls into operations on the dtpZOLTLogicEvent singleton,
 * so the provider itself keeps no state between calls. AccessProperty and HandleMethod pass IDs
 * they do not handle to the base classes, check the request and dispatch to a private handler.
 * Handlers read parameters through the shared script helpers, append results to the request and
 * report trouble as an error code. Page items go out to scripts as IScript objects and come back
 * as host references, from which associate and destroy build dtpPageItem objects. The registration
 * at the end ties the script IDs to their JavaScript names and parameter order.
 */
#include "inZOLTLogicScriptEventProvider.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "HostRegistry.h"
#include "InterfacePtr.h"
#include "dtpLogFunctions.h"
#include "dtpModularPlaceHandler.h"
#include "dtpPageItem.h"
#include "dtpPageItemHelper.h"
#include "dtpPerformance.h"
#include "dtpPlaceData.h"
#include "dtpTemplateItem.h"
#include "dtpZOLTLogicEvent.h"
#include "dtpZOLTStringUtils.h"
#include "inZOLTDocumentHelper.h"
#include "inZOLTLogicScriptUtils.h"
#include "inZOLTLogicUtils.h"
#include "inZOLTPageItemHelper.h"
#include "inZOLTTablePageItemHelper.h"

namespace {

constexpr ScriptID kEventObject = MakeScriptID("iSm1");
constexpr ScriptID kEventProperty = MakeScriptID("iSLe");
constexpr uint32 kPreferenceObjectClass = 0x770A;

// These IDs serve both the dispatch code and the registration at the end, so a new property or
// method has to be added in both places.
constexpr ScriptID kActiveDocument = MakeScriptID("pacd");
constexpr ScriptID kAllPageItems = MakeScriptID("aPgi");
constexpr ScriptID kGetValue = MakeScriptID("Gtsv");
constexpr ScriptID kSetValue = MakeScriptID("Stsv");
constexpr ScriptID kAssociate = MakeScriptID("iSap");
constexpr ScriptID kDestroy = MakeScriptID("iSde");

constexpr ScriptID kName = MakeScriptID("pnam");
constexpr ScriptID kValue = MakeScriptID("Xatv");
constexpr ScriptID kIndex = MakeScriptID("iSmi");
constexpr ScriptID kPageItem = MakeScriptID("hPgI");

const char* const kCategory = "dtpZOLTLogicEvent";

// Script texts may hold any character: the log gets them as UTF-8.
std::string utf8(const std::wstring& text) { return dtpZOLTStringUtils::toUTF8(text); }

// The script object of a host object; nil when it has none.
InterfacePtr<IScript> scriptObjectOf(const UIDRef& ref) {
  // Keeps the interface request away from null references and from objects that have been deleted.
  if (!ref.ExistsInDB()) return InterfacePtr<IScript>();
  return InterfacePtr<IScript>(ref, PMIID(IScript::kDefaultIID));
}

// The script object of a host object, added to the list; false when it has none.
bool appendScriptObject(const UIDRef& ref, ScriptListData& list) {
  InterfacePtr<IScript> script = scriptObjectOf(ref);
  if (!script) return false;
  ScriptData value;
  value.SetObject(script);
  list.push_back(value);
  return true;
}

// A page item as its host item's script object; items of other helpers and
// table frames are left out.
void addPageItem(const dtpPageItem* item, ScriptListData& list) {
  // A null item ends as a null helper, so it is dropped without a message, like an item of another
  // helper type. The alert below is left for host items that lack a script object.
  const auto* helper = item ? dynamic_cast<const inZOLTPageItemHelper*>(item->getPageItemHelper()) : nullptr;
  if (!helper || helper->isTableItem()) return;
  if (!appendScriptObject(helper->getUIDRef(), list)) dtpLogErrorAlert(DTP_SRC, "No IScript for page item");
}

// The event's own page item; a table stands for the frame that holds it.
void addEventPageItem(const dtpPageItem& item, ScriptListData& list) {
  // The table helper is tried first and its branch always returns, so a table whose frame has no
  // script object is reported once and does not go on to the page item path.
  if (const auto* table = dynamic_cast<const inZOLTTablePageItemHelper*>(item.getPageItemHelper())) {
    if (!appendScriptObject(table->getFrameUIDRef(), list)) dtpLogErrorAlert(DTP_SRC, "No IScript for table");
    return;
  }
  const auto* helper = dynamic_cast<const inZOLTPageItemHelper*>(item.getPageItemHelper());
  if (helper && !appendScriptObject(helper->getUIDRef(), list)) dtpLogErrorAlert(DTP_SRC, "No IScript for page item");
}

// The items the document holds mounted for the place data's current object.
void addMountedItems(const dtpPlaceData& placeData, const UIDRef& document, ScriptListData& list) {
  const dtpZOLTObjectRef& object = placeData.getCurrentObjectRef();
  // Without an object or a document there is nothing to search, and the list stays as it was.
  if (object.isEmpty() || document == UIDRef::gNull) return;
  std::set<dtpPageItem*> found;
  inZOLTDocumentHelper(document).getMountedItems(found, object);
  // getMountedItems hands out raw pointers that must be freed here, so they go into unique_ptrs at
  // once. The list keeps script objects of the host items, not these wrappers, and stays valid
  // when the wrappers are destroyed on return.
  std::vector<std::unique_ptr<dtpPageItem>> items(found.begin(), found.end());
  for (const auto& item : items) addPageItem(item.get(), list);
}

std::int32_t mountItemCount() {
  const dtpZOLTLogicEvent::MountItems* items = dtpZOLTLogicEvent::getInstance().getMountItemsConst();
  // In the log, -1 means that the event has no mount list at all, while 0 means an empty one.
  return items ? std::int32_t(items->size()) : -1;
}

// The host object of a page-item parameter.
bool pageItemParameter(IScriptRequestData* data, ErrorCode& error, UIDRef& item) {
  // Has to start as null, because getScriptParamObject releases a non-null value before it
  // overwrites it.
  IScript* object = nullptr;
  if (!getScriptParamObject(object, kPageItem, data, error)) return false;
  // Takes over the reference that getScriptParamObject handed out and releases it on return. The
  // UIDRef names the host object by database and UID, so it needs no reference of its own.
  InterfacePtr<IScript> held(object);
  item = ::GetUIDRef(object);
  return true;
}

}  // namespace

inZOLTLogicScriptEventProvider::inZOLTLogicScriptEventProvider(IPMUnknown* boss) : PrefsScriptProvider(boss) {
  DefinePreference(kEventObject, kEventProperty, ClassID(kPreferenceObjectClass));
}

ErrorCode inZOLTLogicScriptEventProvider::AccessProperty(ScriptID propertyID, IScriptRequestData* data,
                                                         IScript* target) {
  if (propertyID != kActiveDocument && propertyID != kAllPageItems)
    return PrefsScriptProvider::AccessProperty(propertyID, data, target);
  // Both properties are read-only, so a put is refused, as is a target that does not resolve to an
  // existing host object. The test for a missing request comes first because IsPropertyPut is
  // called on it last.
  if (!data || getScriptTargetRef(target) == UIDRef::gNull || data->IsPropertyPut()) return kZOLTLogicFailureError;
  return propertyID == kActiveDocument ? activeDocument(data, target) : allPageItems(data, target);
}

ErrorCode inZOLTLogicScriptEventProvider::HandleMethod(ScriptID methodID, IScriptRequestData* data, IScript* target) {
  // Only the four known IDs get past this test, so the default branch of the switch below can only
  // mean kDestroy. A new method must be added here as well as in the switch, or it goes to the
  // base class.
  if (methodID != kGetValue && methodID != kSetValue && methodID != kAssociate && methodID != kDestroy)
    return RepresentScriptProvider::HandleMethod(methodID, data, target);
  if (!data || !target) return kZOLTLogicNoResultError;
  ErrorCode result;
  {
    // The inner block closes the timing as soon as the handler is done, before its result is
    // translated.
    dtpPerformance::Item timing(dtpPerformance::kScriptAction, getScriptMethodName(data, methodID));
    switch (methodID) {
      case kGetValue:
        result = getValue(data, target);
        break;
      case kSetValue:
        result = setValue(data);
        break;
      case kAssociate:
        result = associate(data);
        break;
      default:
        result = destroy(data);
        break;
    }
  }
  // A plain 1 is reported as kZOLTLogicFailureError, the same translation that runScriptMethod
  // applies to its handlers.
  return result == 1 ? kZOLTLogicFailureError : result;
}

ErrorCode inZOLTLogicScriptEventProvider::activeDocument(IScriptRequestData* data, IScript* target) {
  dtpLogCategoryMessage(DTP_SRC, kLogDebug, kCategory, "enter activeDocument\n");
  ScriptData value;
  // An event without an existing document gives a nil script object here, and the property read
  // still returns kSuccess.
  value.SetObject(scriptObjectOf(dtpZOLTLogicEvent::getInstance().getDocumentRef()));
  appendScriptReturnData(data, target, kActiveDocument, value);
  dtpLogCategoryMessage(DTP_SRC, kLogDebug, kCategory, "done activeDocument\n");
  return kSuccess;
}

ErrorCode inZOLTLogicScriptEventProvider::allPageItems(IScriptRequestData* data, IScript* target) {
  dtpLogCategoryMessage(DTP_SRC, kLogDebug, kCategory, "enter allPageItems\n");
  dtpZOLTLogicEvent& event = dtpZOLTLogicEvent::getInstance();
  ScriptListData list;
  // Three sources are tried in a fixed order and the first one present wins: the mount list, the
  // event's own page item, then the items mounted for the current place data entry. An empty mount
  // list counts as present, so the script then gets an empty list and the other two are not
  // consulted.
  if (const dtpZOLTLogicEvent::MountItems* nodes = event.getMountItemsConst()) {
    // A node's associated items follow what it collects, so those of a plain
    // frame are listed twice.
    for (const dtpTemplateItem* node : *nodes) {
      // A node without a page item is skipped together with its extra items.
      if (!node || !node->getPageItem()) continue;
      // The set lists an item once even if the node collects it repeatedly. It is ordered by
      // pointer value, so the order within a node can change from run to run and scripts cannot
      // build on it.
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
  // Reached from every branch: an event that offers none of the three sources gives an empty list,
  // not an error.
  ScriptData value;
  value.SetList(list);
  appendScriptReturnData(data, target, kAllPageItems, value);
  dtpLogCategoryMessage(DTP_SRC, kLogDebug, kCategory, "done allPageItems\n");
  return kSuccess;
}

ErrorCode inZOLTLogicScriptEventProvider::getValue(IScriptRequestData* data, IScript* target) {
  ErrorCode error = kSuccess;
  std::wstring name;
  if (!getScriptParamString(name, kName, data, error)) return error;
  dtpLogCategoryMessage(DTP_SRC, kLogDebug, kCategory, "enter getValue(%s)\n", utf8(name).c_str());
  // Whatever the event returns is passed on untested, so a name it does not hold raises no error
  // at this point.
  appendScriptReturnString(data, target, kGetValue, dtpZOLTLogicEvent::getInstance().getValue(name));
  dtpLogCategoryMessage(DTP_SRC, kLogDebug, kCategory, "done getValue(%s)\n", utf8(name).c_str());
  return kSuccess;
}

ErrorCode inZOLTLogicScriptEventProvider::setValue(IScriptRequestData* data) {
  ErrorCode error = kSuccess;
  std::wstring name, value;
  // Reading stops at the first parameter that fails, so error describes that one and the event has
  // not been touched yet.
  if (!getScriptParamString(name, kName, data, error) || !getScriptParamString(value, kValue, data, error))
    return error;
  // The event itself decides whether the pair is accepted; a refusal reaches the script as
  // kZOLTLogicNoResultError.
  if (!dtpZOLTLogicEvent::getInstance().setValue(name, value)) {
    dtpLogMessage(DTP_SRC, kLogError, "Unable to set value %s to %s", utf8(name).c_str(), utf8(value).c_str());
    return kZOLTLogicNoResultError;
  }
  return kSuccess;
}

ErrorCode inZOLTLogicScriptEventProvider::associate(IScriptRequestData* data) {
  ErrorCode error = kSuccess;
  int32 index = 0;
  UIDRef item;
  if (!getScriptParamInt(index, kIndex, data, error) || !pageItemParameter(data, error, item)) return error;
  dtpZOLTLogicEvent& event = dtpZOLTLogicEvent::getInstance();
  const dtpZOLTLogicEvent::MountItems* nodes = event.getMountItemsConst();
  // The index comes straight from the script and is checked at both ends. With 3 nodes, 0 to 2 are
  // accepted and 3 fails the size test. A -1 is stopped by index >= 0 before the cast to size_t
  // would turn it into a huge number. A refused index gives a null node.
  dtpTemplateItem* node = nodes && index >= 0 && std::size_t(index) < nodes->size() ? (*nodes)[index] : nullptr;
  std::unique_ptr<dtpPageItem> pageItem;
  // The host item is wrapped only for a usable node. pageItem therefore stays null for a bad
  // index, for a node without a page item and when createPageItem returns null, and the single
  // check below covers all three.
  if (node && node->getPageItem()) pageItem.reset(inZOLTLogicUtils::createPageItem(item));
  if (!pageItem) {
    dtpLogMessage(DTP_SRC, kLogError, "Failed to associate index %d, list size %d", index, mountItemCount());
    return kZOLTLogicNoResultError;
  }
  // Ownership of the new item passes to the node here, so pageItem must not be used from this
  // point on. A false result only skips the new layout.
  if (node->associateItem(std::move(pageItem))) {
    const dtpPageItemHelper* helper = node->getPageItem()->getPageItemHelper();
    const std::int32_t pageIndex = helper ? helper->getPageIndex() : -1;
    double top = 0, left = 0, right = 0, bottom = 0;
    // Without a valid page there is no bottom edge to lay out against. The association stays in
    // place and the script still gets kSuccess.
    if (pageIndex < 0) {
      dtpLogMessage(DTP_SRC, kLogWarning, "page item has invalid page index");
    } else {
      // The new item may push the module's lower items down: the module is
      // laid out again against the page's bottom edge.
      inZOLTDocumentHelper(event.getDocumentRef()).getPageDimensions(top, left, right, bottom, pageIndex);
      // The layout gets the mutable mount list, unlike the const one used for the lookup above. Of
      // the four page dimensions just read, only bottom is needed.
      dtpModularPlaceHandler::adjust(*event.getMountItems(), true, bottom);
    }
  }
  return kSuccess;
}

ErrorCode inZOLTLogicScriptEventProvider::destroy(IScriptRequestData* data) {
  ErrorCode error = kSuccess;
  UIDRef item;
  if (!pageItemParameter(data, error, item)) return error;
  // This wrapper only identifies the host item to the nodes: they get a plain pointer, and the
  // wrapper is freed on return whether or not a node destroyed the item.
  std::unique_ptr<dtpPageItem> pageItem(inZOLTLogicUtils::createPageItem(item));
  if (const dtpZOLTLogicEvent::MountItems* nodes = dtpZOLTLogicEvent::getInstance().getMountItemsConst()) {
    // The first node that reports success ends the search, and later nodes are not asked. If none
    // does, or the event has no mount list, control falls through to the error below.
    for (dtpTemplateItem* node : *nodes)
      if (node && node->destroyItem(pageItem.get())) return kSuccess;
  }
  dtpLogMessage(DTP_SRC, kLogError, "Item not destroyed, %d, %d", std::int32_t(item.GetUID().Get()),
                mountItemCount());
  return kZOLTLogicNoResultError;
}

ZHOST_IMPLEMENTATION(inZOLTLogicScriptEventProvider, kinZOLTLogicScriptEventProviderImpl);
// The script registration below finds the provider through this boss ID, so both have to name the
// same boss.
ZHOST_CLASS(kinZOLTLogicScriptEventProviderBoss, "kinZOLTLogicScriptEventProviderBoss",
            {{PMIID(IScriptProvider::kDefaultIID), ImplementationID(kinZOLTLogicScriptEventProviderImpl)}});
// The JavaScript names of the event object; parameters in the order scripts pass them.
ZHOST_SCRIPT_PROVIDER(kinZOLTLogicScriptEventProviderBoss, "zoltLogicEventObject",
                      {{kEventObject, zhost::ScriptElementKind::kObject, "zoltLogicEventObject", {}},
                       {kEventProperty, zhost::ScriptElementKind::kProperty, "zoltLogicEvent", {}},
                       {kActiveDocument, zhost::ScriptElementKind::kProperty, "activeDocument", {}},
                       {kAllPageItems, zhost::ScriptElementKind::kProperty, "allPageItems", {}},
                       {kGetValue, zhost::ScriptElementKind::kMethod, "getValue", {kName}},
                       {kSetValue, zhost::ScriptElementKind::kMethod, "setValue", {kName, kValue}},
                       {kAssociate, zhost::ScriptElementKind::kMethod, "associate", {kIndex, kPageItem}},
                       {kDestroy, zhost::ScriptElementKind::kMethod, "destroy", {kPageItem}}});
