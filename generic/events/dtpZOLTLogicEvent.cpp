/*
 * Raises the program's events and answers the named values that scripts and observers read or set
 * meanwhile. Each public raise method lends its arguments to fields of the one shared event object
 * and goes through raise, which notifies the observers first and the platform second, then puts
 * the lent fields back to rest. getValue and setValue ask the registered value handlers first,
 * then the event's own fields, the platform, and finally the data lent for the current event. One
 * recursive lock guards all this, and lent pointers are valid only during their raise.
 */
#include "dtpZOLTLogicEvent.h"

#include <unistd.h>

#include <exception>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "dtpLogFunctions.h"
#include "dtpAttributeValue.h"
#include "dtpObjectDetailRequest.h"
#include "dtpObjectRetrievalInterface.h"
#include "dtpObjectWriteDetail.h"
#include "dtpPageItem.h"
#include "dtpPageItemHelper.h"
#include "dtpPlaceData.h"
#include "dtpTable.h"
#include "dtpTableMount.h"
#include "dtpTemplateItem.h"
#include "dtpVersionInterface.h"
#include "dtpXMLElement.h"
#include "dtpZOLTStringUtils.h"
#include "indtpZOLTLogicEvent.h"

// The static inside the function is built on first use, so it does not depend on the order in
// which other static objects are set up.
std::unique_ptr<dtpZOLTLogicEvent>& dtpZOLTLogicEvent::instanceSlot() {
  static std::unique_ptr<dtpZOLTLogicEvent> instance;
  return instance;
}

namespace {

// Ends every raise, however it is left: no event type, no borrowed data.
template <class Clear>
class ClearOnExit {
 public:
  ClearOnExit(std::int32_t& type, Clear& clear) : type(type), clear(clear) {}
  ~ClearOnExit() {
    type = dtpZOLTLogicEvent::kNoEvent;
    clear();
  }
  // A copy would clear the fields a second time, at the end of its own life.
  ClearOnExit(const ClearOnExit&) = delete;
  ClearOnExit& operator=(const ClearOnExit&) = delete;

 private:
  std::int32_t& type;
  Clear& clear;
};

// A field of the event that holds the raiser's value for one raise and gets
// its resting value back when the raise ends.
template <class T>
struct Lent {
  T& field;
  T value;
  T rest;
  void store() { field = value; }
  void clear() { field = rest; }
};

// Pointers rest at null, strings empty.
template <class T>
Lent<T> lend(T& field, std::type_identity_t<T> value, std::type_identity_t<T> rest = T()) {
  // std::type_identity_t keeps value and rest out of type deduction, so T comes from the field
  // alone and arguments such as -1 convert to it. Both are copied, so a rest value taken from the
  // field itself survives store.
  return {field, std::move(value), std::move(rest)};
}

// A field whose value stays after the raise.
template <class T>
struct Kept {
  T& field;
  T value;
  void store() { field = value; }
  void clear() {}
};

template <class T>
Kept<T> keep(T& field, std::type_identity_t<T> value) {
  // Meant for values that are still needed after the raise; the next raise that keeps the same
  // field overwrites them.
  return {field, std::move(value)};
}

// The document goes through the event's own setter, to its host reference.
struct LentDocument {
  dtpZOLTLogicEvent& event;
  dtpDocument* document;
  void store() { event.setDocument(document); }
  void clear() { event.setDocument(nullptr); }
};

LentDocument lendDocument(dtpZOLTLogicEvent& event, dtpDocument* document) { return {event, document}; }

}  // namespace

// Observers and scripts call getValue, setValue or another raise on the thread that is already
// raising. The lock has to be recursive, or such a call would block on itself.
std::recursive_mutex& dtpZOLTLogicEvent::getLock() {
  static std::recursive_mutex lock;
  return lock;
}

dtpZOLTLogicEvent& dtpZOLTLogicEvent::getInstance() {
  std::lock_guard<std::recursive_mutex> guard(getLock());
  auto& instance = instanceSlot();
  if (!instance) instance.reset(new dtpZOLTLogicEvent());
  return *instance;
}


dtpZOLTLogicEvent::dtpZOLTLogicEvent() {
  setDocument(nullptr);
  // These are the names scripts read under "event". Custom events are not in the list, because
  // getEventName takes their name from customEventName.
  hookNames = {{kAfterAddPage, L"afterAddPage"},
               {kAfterAutopage, L"afterAutopage"},
               {kAfterMount, L"afterMount"},
               {kAfterMountAdjust, L"afterMountAdjust"},
               {kAfterMountPlan, L"afterMountPlan"},
               {kAfterMountPlanCell, L"afterMountPlanCell"},
               {kBeforeAddPage, L"beforeAddPage"},
               {kBeforeMount, L"beforeMount"},
               {kBeforeMountAdjust, L"beforeMountAdjust"},
               {kBeforeMountPlan, L"beforeMountPlan"},
               {kBeforeMountPlanCell, L"beforeMountPlanCell"},
               {kCompletedMountItems, L"completedMountItems"},
               {kBeforeDocumentWrite, L"beforeDocumentWrite"},
               {kBeforeRelocateMountItems, L"beforeRelocateMountItems"},
               {kAfterRelocateMountItems, L"afterRelocateMountItems"},
               {kSplitMountedItem, L"splitMountedItem"},
               {kSplitRemainderItem, L"splitRemainderItem"},
               {kBeforeUnmount, L"beforeUnmount"},
               {kBeforeInsertPages, L"beforeInsertPages"},
               {kAfterInsertPages, L"afterInsertPages"},
               {kBeforeParagraphStyleCreation, L"beforeParagraphStyleCreation"},
               {kAfterParagraphStyleCreation, L"afterParagraphStyleCreation"},
               {kBeforePagePickup, L"beforePagePickup"},
               {kAfterPagePickup, L"afterPagePickup"},
               {kBeforeLayoutPickup, L"beforeLayoutPickup"},
               {kAfterLayoutPickup, L"afterLayoutPickup"},
               {kNotifyItemPickup, L"notifyItemPickup"},
               {kAfterApplyToTemplate, L"afterApplyToTemplate"},
               {kBeforeTableMount, L"beforeTableMount"},
               {kPerformTableMountPlugin, L"performTableMountPlugin"},
               {kBeforeApplyToTemplate, L"beforeApplyToTemplate"},
               {kStartApplyToTemplate, L"startApplyToTemplate"},
               {kAfterColumnBalancing, L"afterColumnBalancing"},
               {kBeforeCopyTemplateToDestination, L"beforeCopyTemplateToDestination"},
               {kAfterCopyTemplateToDestination, L"afterCopyTemplateToDestination"},
               {kAfterSetRowData, L"afterSetRowData"}};
}

dtpZOLTLogicEvent::~dtpZOLTLogicEvent() = default;

// A type without an entry, such as kNoEvent between raises, gives an empty name.
std::wstring dtpZOLTLogicEvent::getEventName(std::int32_t eventType) const {
  if (eventType == kCustomEvent) return customEventName;
  auto found = hookNames.find(eventType);
  return found == hookNames.end() ? std::wstring() : found->second;
}

void dtpZOLTLogicEvent::setScriptEventHandlers(const std::vector<std::wstring>& names) {
  std::lock_guard<std::recursive_mutex> guard(getLock());
  if (&names != &scriptEventHandlers) scriptEventHandlers = names;
}

// The guard is declared first and so released last, after the clearing. ClearOnExit stands before
// the stores, so an exception from a store, an observer or the platform still clears the fields.
// It refers to the local clear, which refers to fields, and both outlive it because locals are
// destroyed in reverse order. Stores and clears run in the order of the arguments.
template <class... Fields>
void dtpZOLTLogicEvent::raise(std::int32_t eventType, Fields... fields) {
  std::lock_guard<std::recursive_mutex> guard(getLock());
  auto clear = [&] { (fields.clear(), ...); };
  ClearOnExit<decltype(clear)> finish(type, clear);
  (fields.store(), ...);
  type = eventType;
  // A retrigger request from an earlier raise must not count for this one. The clearing on exit
  // leaves the flag alone, so the latest request can still be read after the raise.
  retrigger = false;
  notifyObservers();
  // An observer may have raised another event, which leaves the type at 0.
  type = eventType;
  indtpZOLTLogicEvent::raisePlatformEvent(*this);
}

void dtpZOLTLogicEvent::raiseBeforeMount(dtpPlaceData* data, dtpDocument* document) {
  // Only the pointers are stored, so whoever raises the event keeps ownership, and the objects
  // have to live until the call returns.
  raise(kBeforeMount, lend(placeData, data), lendDocument(*this, document));
}

void dtpZOLTLogicEvent::raiseAfterMount(dtpPlaceData* data, dtpDocument* document, dtpPlaceHandler* handler) {
  raise(kAfterMount, lend(placeData, data), lendDocument(*this, document), lend(placeHandler, handler));
}

void dtpZOLTLogicEvent::raiseStartApplyToTemplate(dtpPlaceData* data, MountItems* items, dtpPlaceHandler* handler) {
  raise(kStartApplyToTemplate, lend(placeData, data), lend(mountItems, items), lend(placeHandler, handler));
}

void dtpZOLTLogicEvent::raiseBeforeApplyToTemplate(dtpPlaceData* data, MountItems* items, dtpPlaceHandler* handler) {
  raise(kBeforeApplyToTemplate, lend(placeData, data), lend(mountItems, items), lend(placeHandler, handler));
}

void dtpZOLTLogicEvent::raiseAfterApplyToTemplate(MountItems* items, dtpPlaceHandler* handler) {
  raise(kAfterApplyToTemplate, lend(mountItems, items), lend(placeHandler, handler));
}

void dtpZOLTLogicEvent::raiseBeforeCopyTemplateToDestination(dtpPlaceData* data, dtpPlaceHandler* handler) {
  raise(kBeforeCopyTemplateToDestination, lend(placeData, data), lend(placeHandler, handler));
}

void dtpZOLTLogicEvent::raiseAfterCopyTemplateToDestination(dtpPlaceData* data, dtpPlaceHandler* handler) {
  raise(kAfterCopyTemplateToDestination, lend(placeData, data), lend(placeHandler, handler));
}

void dtpZOLTLogicEvent::raiseBeforeMountAdjust(MountItems* items) {
  // With only mount items lent, a script asking for "pageID" gets the page of the first item that
  // has one.
  raise(kBeforeMountAdjust, lend(mountItems, items));
}

void dtpZOLTLogicEvent::raiseAfterMountAdjust(MountItems* items) {
  raise(kAfterMountAdjust, lend(mountItems, items));
}

void dtpZOLTLogicEvent::raiseCompletedMountItems(MountItems* items, dtpPlaceHandler* handler) {
  raise(kCompletedMountItems, lend(mountItems, items), lend(placeHandler, handler));
}

void dtpZOLTLogicEvent::raiseBeforeRelocateMountItems(MountItems* items, dtpPlaceHandler* handler) {
  raise(kBeforeRelocateMountItems, lend(mountItems, items), lend(placeHandler, handler));
}

void dtpZOLTLogicEvent::raiseAfterRelocateMountItems(MountItems* items, dtpPlaceHandler* handler) {
  raise(kAfterRelocateMountItems, lend(mountItems, items), lend(placeHandler, handler));
}

void dtpZOLTLogicEvent::raiseSplitMountedItem(dtpPageItem* item) {
  raise(kSplitMountedItem, lend(pageItem, item));
}

void dtpZOLTLogicEvent::raiseSplitRemainderItem(dtpPageItem* item) {
  raise(kSplitRemainderItem, lend(pageItem, item));
}

// A page added during another event leaves that event's document in place.
void dtpZOLTLogicEvent::raiseBeforeAddPage(const UIDRef& document) {
  // The third argument is copied before the new document is stored, so if document A was set and B
  // is lent, A returns at the end. The null reference used by the insert events would leave the
  // outer event without its document.
  raise(kBeforeAddPage, lend(documentRef, document, documentRef));
}

void dtpZOLTLogicEvent::raiseAfterAddPage(const UIDRef& document) {
  raise(kAfterAddPage, lend(documentRef, document, documentRef));
}

void dtpZOLTLogicEvent::raiseBeforeInsertPages(const UIDRef& document) {
  raise(kBeforeInsertPages, lend(documentRef, document, UIDRef::gNull));
}

void dtpZOLTLogicEvent::raiseAfterInsertPages(const UIDRef& document) {
  raise(kAfterInsertPages, lend(documentRef, document, UIDRef::gNull));
}

void dtpZOLTLogicEvent::raiseBeforeParagraphStyleCreation(const UIDRef& document, const std::wstring& styleName) {
  // The style name is readable as "paragraphStyleName" during the raise and empty again
  // afterwards.
  raise(kBeforeParagraphStyleCreation, lend(documentRef, document, UIDRef::gNull),
        lend(paragraphStyleName, styleName));
}

void dtpZOLTLogicEvent::raiseAfterParagraphStyleCreation(const UIDRef& document, const std::wstring& styleName) {
  raise(kAfterParagraphStyleCreation, lend(documentRef, document, UIDRef::gNull),
        lend(paragraphStyleName, styleName));
}

void dtpZOLTLogicEvent::raiseBeforeUnmount(dtpDocument* document, std::int32_t page) {
  // The page rests at -1 because getPageID accepts an index from 0 upwards; resting at 0 would
  // pass for a real page.
  raise(kBeforeUnmount, lendDocument(*this, document), lend(pageNumber, page, -1));
}

void dtpZOLTLogicEvent::raiseAfterAutopage(dtpDocument* document, std::int32_t page) {
  raise(kAfterAutopage, lendDocument(*this, document), lend(pageNumber, page, -1));
}

void dtpZOLTLogicEvent::raiseBeforeDocumentWrite(dtpDocument* document, dtpObjectWriteDetail* detail) {
  // What scripts set during this raise goes straight into the caller's detail, through
  // setWriteDetailValue.
  raise(kBeforeDocumentWrite, lendDocument(*this, document), lend(writeDetail, detail));
}

void dtpZOLTLogicEvent::raiseBeforePagePickup(dtpDocument* document, dtpPlaceData* data, dtpPlaceHandler* handler) {
  raise(kBeforePagePickup, lendDocument(*this, document), lend(placeData, data), lend(placeHandler, handler));
}

void dtpZOLTLogicEvent::raiseAfterPagePickup(dtpDocument* document, dtpPlaceData* data) {
  raise(kAfterPagePickup, lendDocument(*this, document), lend(placeData, data));
}

void dtpZOLTLogicEvent::raiseBeforeLayoutPickup(dtpDocument* document, dtpPlaceData* data,
                                                dtpPlaceHandler* handler) {
  raise(kBeforeLayoutPickup, lendDocument(*this, document), lend(placeData, data), lend(placeHandler, handler));
}

void dtpZOLTLogicEvent::raiseAfterLayoutPickup(dtpDocument* document, dtpPlaceData* data) {
  raise(kAfterLayoutPickup, lendDocument(*this, document), lend(placeData, data));
}

// The pickup state goes back to the caller and stays stored afterwards.
void dtpZOLTLogicEvent::raiseNotifyItemPickup(dtpPlaceHandler* handler, dtpPageItem* item, bool& state) {
  raise(kNotifyItemPickup, lend(placeHandler, handler), lend(pageItem, item), keep(pickupState, state));
  // This runs after the raise has cleared its fields. A lent field would be back at false here,
  // which is why the state is kept.
  state = pickupState;
}

void dtpZOLTLogicEvent::raiseAfterSetRowData(dtpPageItem* item, std::uint64_t row) {
  raise(kAfterSetRowData, lend(pageItem, item), keep(rowNumber, row));
}

void dtpZOLTLogicEvent::raiseBeforeMountPlan(dtpDocument* document, const dtpObjectDetail& detail) {
  raisePlanEvent(kBeforeMountPlan, document, detail);
}

void dtpZOLTLogicEvent::raiseAfterMountPlan(dtpDocument* document, const dtpObjectDetail& detail) {
  raisePlanEvent(kAfterMountPlan, document, detail);
}

void dtpZOLTLogicEvent::raiseBeforeMountPlanCell(dtpDocument* document, const dtpObjectDetail& detail) {
  raisePlanEvent(kBeforeMountPlanCell, document, detail);
}

void dtpZOLTLogicEvent::raiseAfterMountPlanCell(dtpDocument* document, const dtpObjectDetail& detail) {
  raisePlanEvent(kAfterMountPlanCell, document, detail);
}

void dtpZOLTLogicEvent::raisePlanEvent(std::int32_t eventType, dtpDocument* document, const dtpObjectDetail& detail) {
  // The detail is stored as a value and rests at an empty one. getValue takes a non-empty
  // objectRef in it as the sign of a running plan event, so a detail left behind would affect
  // later lookups.
  raise(eventType, lendDocument(*this, document), lend(plannedObjectDetail, detail));
}

void dtpZOLTLogicEvent::raiseBeforeTableMount(dtpTable& table) {
  // The data is local and reachable through tableMount only during the raise. A flag set there has
  // to be carried to the table afterwards, or it would be lost with the data.
  dtpTableMount::FilteredTable data(table);
  raise(kBeforeTableMount, lend(tableMount, &data));
  table.fMountPluginFlag = data.completeTable.fMountPluginFlag;
}

void dtpZOLTLogicEvent::raisePerformTableMountPlugin(dtpPageItem* item, dtpTableMount::FilteredTable* data) {
  // The data belongs to the caller, so XML set by a script changes it directly and nothing is
  // copied back.
  raise(kPerformTableMountPlugin, lend(pageItem, item), lend(tableMount, data));
}

void dtpZOLTLogicEvent::raiseAfterColumnBalancing(dtpDocument* document, dtpPlaceData* data) {
  raise(kAfterColumnBalancing, lendDocument(*this, document), lend(placeData, data));
}

void dtpZOLTLogicEvent::raiseCustomEvent(dtpDocument* document, const std::wstring& eventName) {
  raise(kCustomEvent, lendDocument(*this, document), keep(customEventName, eventName));
}

// Event values: what scripts and observers read and set by name during a raise.

namespace {

const std::wstring kEvent = L"event";
const std::wstring kHandler = L"handler";
const std::wstring kPageID = L"pageID";
const std::wstring kParagraphStyleName = L"paragraphStyleName";
const std::wstring kPickupItemState = L"pickupItemState";
const std::wstring kRetriggerEvent = L"retriggerEvent";
const std::wstring kRowNumber = L"rowNumber";
const std::wstring kProcessID = L"processID";
const std::wstring kRestApi = L"/restapi/";
const std::wstring kObjectID = L"objectID";
const std::wstring kObjectBaseType = L"objectBaseType";
const std::wstring kVersion = L"version";
const std::wstring kObjectType = L"objectType";
const std::wstring kMountX = L"mountX";
const std::wstring kMountY = L"mountY";
const std::wstring kTemplateID = L"templateID";
const std::wstring kAttribute = L"attribute:";
const std::wstring kObjSetAttrVal = L"objSetAttrVal";
const std::wstring kTablePluginXML = L"tablePluginXML";
const std::wstring kTablePluginData = L"tablePluginData";

constexpr std::int32_t kTemplateMountType = 2;  // the mount source names a template

// A name matches a prefix when it is longer than the prefix and begins with it.
bool hasPrefix(const std::wstring& name, const std::wstring& prefix) {
  // "attribute:title" matches the prefix "attribute:", but the bare prefix does not. Callers test
  // this before attributeIDOf, which therefore gets a name with at least one character after the
  // prefix.
  return name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0;
}

// The attribute an "attribute:" value names: its ID alone.
dtpAttribID attributeIDOf(const std::wstring& name) { return dtpAttribID(name.substr(kAttribute.size())); }

// Exactly one value is written, which is also the only case getWriteDetailValue reads back.
dtpObjectWriteDetail::Attrib singleValueWrite(const dtpAttribID& attribID, const std::wstring& value) {
  dtpObjectWriteDetail::Attrib attrib;
  attrib.attribID = attribID;
  attrib.values.assign(1, value);
  return attrib;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The path as the server will see it after decoding its escapes once.
std::string percentDecoded(const std::string& path) {
  // Decoding is a single pass: "%2e" becomes ".", while "%252e" becomes "%2e" and is not decoded
  // again. An incomplete or malformed escape such as "%4" at the end or "%zz" is copied unchanged.
  std::string out;
  for (std::size_t i = 0; i < path.size(); ++i) {
    if (path[i] == '%' && i + 2 < path.size() && hexDigit(path[i + 1]) >= 0 && hexDigit(path[i + 2]) >= 0) {
      out += char(hexDigit(path[i + 1]) * 16 + hexDigit(path[i + 2]));
      i += 2;
    } else {
      out += path[i];
    }
  }
  return out;
}

// The parameter is unsigned on purpose: as a signed char, the bytes of non-ASCII UTF-8 characters
// would be negative and count as control bytes.
bool isControlByte(unsigned char c) { return c < 0x20 || c == 0x7f; }

// The path with its dot segments resolved, reading a backslash as a separator
// too, as some servers do.
std::string withoutDotSegments(const std::string& path) {
  std::vector<std::string> kept;
  // Starting at 1 skips the leading slash, which the caller's prefix test has ensured.
  // "/restapi/a/../b" then gives the segments restapi and b, so "/restapi/b". Empty segments from
  // doubled separators are kept, and ".." at the root has no effect.
  std::size_t start = 1;
  for (;;) {
    const std::size_t end = path.find_first_of("/\\", start);
    const std::string segment = path.substr(start, end == std::string::npos ? std::string::npos : end - start);
    const bool last = end == std::string::npos;
    if (segment == "..") {
      if (!kept.empty()) kept.pop_back();
    } else if (segment != ".") {
      kept.push_back(segment);
    }
    if (last) {
      // A final dot segment names a directory, so the slash at the end is kept: "/restapi/a/.."
      // becomes "/restapi/".
      if (segment == "." || segment == "..") kept.emplace_back();
      break;
    }
    start = end + 1;
  }
  std::string resolved;
  for (const std::string& segment : kept) resolved += "/" + segment;
  return resolved.empty() ? "/" : resolved;
}

// The name comes from a script and the request carries the user's
// credentials: its path must not leave the REST area once the server has
// decoded its escapes and resolved its dot segments, and no control character
// may reach the request line.
bool staysInRestArea(const std::string& name) {
  // The raw name is checked whole, query included; the second loop finds control bytes that appear
  // only after decoding, such as "%0a" in the path.
  for (unsigned char c : name)
    if (isControlByte(c)) return false;
  // The query and fragment are cut off before decoding, so an escaped "%3f" stays part of the path
  // and dots in a query are not resolved as segments.
  const std::string path = percentDecoded(name.substr(0, name.find_first_of("?#")));
  for (unsigned char c : path)
    if (isControlByte(c)) return false;
  // The 9 is the length of "/restapi/". The name "/restapi/%2e%2e/admin" decodes to
  // "/restapi/../admin" and resolves to "/admin", so it is refused.
  return withoutDotSegments(path).compare(0, 9, "/restapi/") == 0;
}

}  // namespace

// On refusal path is left untouched. On success it receives the name as UTF-8 with its escapes
// still in place, because the decoded form serves only for the check.
bool dtpZOLTLogicEvent::getRestApiPath(const std::wstring& name, std::string& path) {
  if (!hasPrefix(name, kRestApi)) return false;
  std::string candidate = dtpZOLTStringUtils::toUTF8(name);
  if (candidate.empty() || !staysInRestArea(candidate)) return false;
  path = candidate;
  return true;
}

std::wstring dtpZOLTLogicEvent::getRestApiValue(const std::wstring& name) {
  std::string path;
  // Refused as the server refuses a GET: an empty body, nothing reported.
  if (!getRestApiPath(name, path)) return std::wstring();
  std::vector<unsigned char> body;
  dtpObjectRetrievalInterface::getInstance().executeRestAPIGet(path, 0, body);
  return dtpZOLTStringUtils::fromUTF8(std::string(body.begin(), body.end()));
}

std::wstring dtpZOLTLogicEvent::getPageID() {
  // Each source is asked only when the one before yields no page; the text is
  // the last index obtained.
  std::int32_t index = pageNumber;
  // A page lent by the raiser wins over the items. With pageNumber at rest and no item to ask, the
  // final return gives "-1" and not an empty text.
  if (index >= 0) return dtpZOLTStringUtils::fromInt(index);
  if (pageItem && pageItem->getPageItemHelper()) {
    index = pageItem->getPageItemHelper()->getPageIndex();
    if (index >= 0) return dtpZOLTStringUtils::fromInt(index);
  }
  if (mountItems) {
    for (const dtpTemplateItem* node : *mountItems) {
      const dtpPageItem* item = node ? node->getPageItem() : nullptr;
      if (!item || !item->getPageItemHelper()) continue;
      index = item->getPageItemHelper()->getPageIndex();
      if (index >= 0) break;
    }
  }
  return dtpZOLTStringUtils::fromInt(index);
}

// False means the name is not one of these values and the search goes on; true with an empty text
// ends it. The two table names are known only while a table mount is lent, and "retriggerEvent"
// can be set but has no branch here.
bool dtpZOLTLogicEvent::getEventValue(const std::wstring& name, std::wstring& text) {
  if (name == kEvent) {
    text = getEventName(type);
  } else if (name == kHandler) {
    text = scriptEventHandlers.empty() ? std::wstring() : scriptEventHandlers.front();
  } else if (name == kPageID) {
    text = getPageID();
  } else if (name == kParagraphStyleName) {
    text = paragraphStyleName;
  } else if (name == kPickupItemState) {
    text = pickupState ? L"1" : L"0";
  } else if (name == kRowNumber) {
    text = dtpZOLTStringUtils::fromULong(rowNumber);
  } else if (tableMount && name == kTablePluginXML) {
    text = tableMount->toXML();
  } else if (tableMount && name == kTablePluginData) {
    text = tableMount->completeTable.fMountPluginData;
  } else if (name == kProcessID) {
    text = dtpZOLTStringUtils::fromInt(std::int32_t(::getpid()));
  } else {
    return false;
  }
  return true;
}

// The first source that knows the name answers. After the REST names, the first kind of lent data
// present takes all remaining names: with a current place entry, the planned object and write
// detail are not asked, even if the entry gives an empty text. Handlers must not be added or
// removed from within a handler's getValue, as the list is being walked.
std::wstring dtpZOLTLogicEvent::getValue(const std::wstring& name) {
  std::lock_guard<std::recursive_mutex> guard(getLock());
  for (ValueHandler* handler : valueHandlers) {
    auto [found, value] = handler->getValue(name);
    if (found) return value;
  }
  std::wstring text;
  if (getEventValue(name, text)) return text;
  if (indtpZOLTLogicEvent::getPlatformValue(*this, name, text)) return text;
  if (hasPrefix(name, kRestApi)) return getRestApiValue(name);
  if (placeData && placeData->hasCurrentEntry()) return getPlaceEntryValue(name);
  if (!plannedObjectDetail.objectRef.isEmpty()) return getPlannedParentValue(name);
  if (writeDetail) return getWriteDetailValue(name);
  return std::wstring();
}

std::wstring dtpZOLTLogicEvent::getWriteDetailValue(const std::wstring& name) const {
  if (!hasPrefix(name, kAttribute)) return std::wstring();
  dtpAttribID attribID = attributeIDOf(name);
  // An attribute with no value or with several is passed over, so it reads as empty, like one that
  // is not being written.
  for (const dtpObjectWriteDetail::Attrib& attrib : writeDetail->attributes)
    if (attrib.attribID.compareTo(attribID) == 0 && attrib.values.size() == 1) return attrib.values.front();
  return std::wstring();
}

// The version detail in the place data goes first, then the first of its version IDs; with
// neither, the detail is a default one. placeData must be set.
dtpVersionDetail dtpZOLTLogicEvent::getPlaceEntryVersion() const {
  if (!placeData->getVersionDetail().versionObjectID.empty()) return placeData->getVersionDetail();
  if (!placeData->getVersionIDs().empty())
    return dtpVersionInterface::getInstance().getVersionDetail(placeData->getVersionIDs().front());
  return dtpVersionDetail();
}

std::wstring dtpZOLTLogicEvent::getPlaceEntryValue(const std::wstring& name) {
  const dtpZOLTObjectRef& objectRef = placeData->getCurrentObjectRef();
  if (name == kObjectID) return objectRef.objectID;
  if (name == kObjectBaseType) return objectRef.objectTypeID;
  if (name == kVersion) return getPlaceEntryVersion().versionObjectID;
  if (name == kMountX) return dtpZOLTStringUtils::fromDouble(placeData->getX());
  if (name == kMountY) return dtpZOLTStringUtils::fromDouble(placeData->getY());
  // The mount source is a template ID only for this mount type; for others the answer is empty,
  // not some other kind of source.
  if (name == kTemplateID)
    return placeData->getMountType() == kTemplateMountType ? placeData->getMountSource() : std::wstring();
  if (name == kObjectType) return getPlaceEntryUserType(objectRef);
  if (hasPrefix(name, kAttribute)) {
    dtpVersionDetail version = getPlaceEntryVersion();
    return getAttributeText(version.contextID, version.workspaceID, version.versionObjectID, objectRef, name);
  }
  return std::wstring();
}

// The user type is fetched once per object and kept by the retrieval service.
std::wstring dtpZOLTLogicEvent::getPlaceEntryUserType(const dtpZOLTObjectRef& objectRef) {
  dtpObjectRetrievalInterface& retrieval = dtpObjectRetrievalInterface::getInstance();
  if (!retrieval.hasUserTypeID(objectRef)) {
    dtpObjectDetailRequest request(getPlaceEntryVersion(), objectRef);
    retrieval.addUserType(retrieval.getSingleObjectDetail(request, true));
  }
  // Asked again because the fetch may have brought no type for this object.
  return retrieval.hasUserTypeID(objectRef) ? retrieval.getUserTypeID(objectRef) : std::wstring();
}

std::wstring dtpZOLTLogicEvent::getAttributeText(const dtpContextID& contextID, const dtpWorkspaceID& workspaceID,
                                                 const std::wstring& versionObjectID,
                                                 const dtpZOLTObjectRef& objectRef, const std::wstring& name) {
  dtpAttribID attribID = attributeIDOf(name);
  return dtpObjectRetrievalInterface::getInstance()
      .getAttributeValue(contextID, workspaceID, objectRef, attribID, versionObjectID, std::wstring())
      .getValueString(L", ", true);
}

// During a plan event attributes are read from the planned object's parent on
// its first path from the root.
std::wstring dtpZOLTLogicEvent::getPlannedParentValue(const std::wstring& name) {
  if (!hasPrefix(name, kAttribute)) return std::wstring();
  const dtpObjectDetail& planned = plannedObjectDetail;
  dtpObjectDetailRequest request(planned.workspaceID, planned.contextID, planned.objectRef, planned.contextID,
                                 std::wstring(), std::wstring());
  std::vector<std::vector<dtpObjectDetail>> paths = dtpObjectRetrievalInterface::getInstance().getPathsToObject(request);
  // A path of one entry is the object alone, with no parent. In a path of root, A and the planned
  // object the size is 3, so index 1 gives A.
  if (paths.empty() || paths.front().size() < 2) return std::wstring();
  const dtpObjectDetail& parent = paths.front()[paths.front().size() - 2];
  return getAttributeText(planned.contextID, planned.workspaceID, std::wstring(), parent.objectRef, name);
}

// A handler's 1 means taken and 2 means refused; after any other number the next handler is asked.
// The event name is read-only. While place data is lent it decides the result and write detail is
// not reached. Otherwise the result is true even for a name nothing here knows.
bool dtpZOLTLogicEvent::setValue(const std::wstring& name, const std::wstring& value) {
  std::lock_guard<std::recursive_mutex> guard(getLock());
  for (ValueHandler* handler : valueHandlers) {
    std::int32_t taken = handler->setValue(name, value);
    if (taken == 1) return true;
    if (taken == 2) return false;
  }
  if (name == kEvent) return false;
  if (name == kHandler) {
    // The one handler replaces the whole list, not just its first entry.
    scriptEventHandlers.assign(1, value);
    return true;
  }
  if (name == kPickupItemState) {
    // Only the exact text "1" turns the state on; "true" turns it off.
    pickupState = value == L"1";
    return true;
  }
  if (name == kRetriggerEvent) {
    retrigger = value == L"1";
    return true;
  }
  if (tableMount && name == kTablePluginXML) {
    setTableMountValue(value);
    return true;
  }
  if (indtpZOLTLogicEvent::setPlatformValue(*this, name, value)) return true;
  if (placeData) return setPlaceDataValue(name, value);
  if (writeDetail) setWriteDetailValue(name, value);
  return true;
}

// What the reading changed before an exception stays in the table-mount data.
void dtpZOLTLogicEvent::setTableMountValue(const std::wstring& value) {
  // The exception ends here with a log entry, so the running event goes on, and setValue still
  // returns true.
  try {
    tableMount->fromXML(value);
  } catch (const std::exception& error) {
    dtpLogMessage(DTP_SRC, kLogError, "Exception setValue(\"tableXML\", value); %s\n", error.what());
  }
}

void dtpZOLTLogicEvent::setWriteDetailValue(const std::wstring& name, const std::wstring& value) {
  // The value is XML whose attributes O and OT give the object, A the attribute and V its value.
  // Each call appends a record of its own, so writing the same attribute twice leaves two records
  // in the order they were set.
  if (name == kObjSetAttrVal) {
    dtpXMLElement element;
    element.parseTree(value);
    dtpObjectWriteDetail::AdditionalWrites write;
    write.objectRef = dtpZOLTObjectRef(element.getAttributeRef(L"O"), element.getAttributeRef(L"OT"));
    write.attributes.push_back(
        singleValueWrite(dtpAttribID(element.getAttributeRef(L"A")), element.getAttributeRef(L"V")));
    writeDetail->additionalWrites.push_back(write);
    return;
  }
  if (!hasPrefix(name, kAttribute)) return;
  dtpAttribID attribID = attributeIDOf(name);
  bool found = false;
  // The loop does not stop at the first match, so each entry with this ID ends up with the one new
  // value. Only when there is none is an entry added.
  for (dtpObjectWriteDetail::Attrib& attrib : writeDetail->attributes) {
    if (attrib.attribID.compareTo(attribID) != 0) continue;
    attrib.values.assign(1, value);
    found = true;
  }
  if (!found) writeDetail->attributes.push_back(singleValueWrite(attribID, value));
}

// The object's ID and type cannot be changed and are refused. Names without a branch below return
// true and leave the place data as it is.
bool dtpZOLTLogicEvent::setPlaceDataValue(const std::wstring& name, const std::wstring& value) {
  if (name == kObjectID || name == kObjectType) return false;
  if (name == kMountX) {
    placeData->setX(dtpZOLTStringUtils::toDouble(value));
  } else if (name == kMountY) {
    placeData->setY(dtpZOLTStringUtils::toDouble(value));
  } else if (name == kTemplateID) {
    // The source and the type are set together, because getPlaceEntryValue gives back a template
    // ID only when the type says the source is one.
    placeData->setMountSource(value);
    placeData->setMountType(kTemplateMountType);
  }
  return true;
}

// Handlers are asked in the order they were added, so an earlier one can answer before a later
// one. The list holds plain pointers and does not own them: a handler has to be removed before it
// is destroyed.
void dtpZOLTLogicEvent::addValueHandler(ValueHandler* handler) {
  if (!handler) {
    dtpLogErrorAlert(DTP_SRC, "Adding null Value Handler");
    return;
  }
  std::lock_guard<std::recursive_mutex> guard(getLock());
  for (ValueHandler* known : valueHandlers) {
    // A second entry would outlast one removeValueHandler call, which erases a single entry.
    if (known == handler) {
      dtpLogErrorAlert(DTP_SRC, "Adding Value Handler that already exists");
      return;
    }
  }
  valueHandlers.push_back(handler);
}

void dtpZOLTLogicEvent::removeValueHandler(ValueHandler* handler) {
  if (!handler) {
    dtpLogErrorAlert(DTP_SRC, "Removing null Value Handler");
    return;
  }
  std::lock_guard<std::recursive_mutex> guard(getLock());
  for (auto it = valueHandlers.begin(); it != valueHandlers.end(); ++it) {
    if (*it == handler) {
      // The erase invalidates the iterator, so the loop must end here.
      valueHandlers.erase(it);
      return;
    }
  }
  dtpLogErrorAlert(DTP_SRC, "Removing Value Handler - not found");
}
