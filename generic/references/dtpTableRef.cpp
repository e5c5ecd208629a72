/*
 * Reads and writes the table reference's attributes, reports it to queries and updates, and
 * fetches its table. Object, table type, placed value and pagination state are kept as attributes
 * and read afresh by the getters, while the mount request and the wrapper of the part being filled
 * are plain members. getValueForRef checks the attributes and hands over to getValue, which
 * fetches the table and prepares it for the layout before the caller sees it. Holding a part
 * wrapper is what marks a placement as unfinished, so setTablePageItem and dropTablePageItem
 * decide what isPlaceComplete answers.
 */
#include "dtpTableRef.h"

#include <map>
#include <utility>

#include "dtpFrameUpdateData.h"
#include "dtpLog.h"
#include "dtpLogFunctions.h"
#include "dtpObjectDetailRequest.h"
#include "dtpObjectRetrievalInterface.h"
#include "dtpPageItemTable.h"
#include "dtpPageItemText.h"
#include "dtpPlaceData.h"
#include "dtpQueryHolder.h"
#include "dtpZOLTPlaceDataHolder.h"
#include "dtpZOLTTextIterator.h"

namespace {
const wchar_t* const kTableTypeKey = L"TT";
const wchar_t* const kObjectKey = L"O";
const wchar_t* const kObjectTypeKey = L"OT";
const wchar_t* const kPlacedValueKey = L"PV";
const wchar_t* const kPaginationStateKey = L"PS";
const wchar_t* const kEmptyLastRowKey = L"ER";
const char* const kUnitTestCategory = "writeTableForUnitTest";

// A null item gives an empty plan; getUpdateData relies on that because it may be called without
// an item.
std::wstring planOf(const dtpPageItemText* item) { return item ? item->getPlaceDataHolder().PL : std::wstring(); }

// Row and column type IDs of the plug-in data, by the code that writes them.
std::map<std::wstring, std::wstring> mountTypeCodes(const dtpTable& table) {
  static const std::pair<const wchar_t*, const wchar_t*> kCodes[] = {
      {L"alwaysRepeatedRowTypes", L"ARRt"}, {L"alwaysRepeatedColumnTypes", L"ARCt"},
      {L"repeatLastRowTypes", L"RLRt"},     {L"repeatLastColumnTypes", L"RLCt"},
      {L"repeatedFooters", L"RTFt"},
  };
  std::map<std::wstring, std::wstring> codes;
  dtpXMLElement root;
  root.parseTree(table.fMountPluginData);
  for (const dtpXMLElement& group : root.children) {
    for (const auto& [name, code] : kCodes) {
      if (group.name != name) continue;
      // Assignment overwrites, so a type ID listed in two groups keeps the code of the group that
      // comes later in the plug-in data.
      for (const dtpXMLElement& entry : group.children) codes[entry.getAttributeRef(L"ID")] = code;
    }
  }
  return codes;
}

// One line per run of equal codes, as a test would rebuild the table.
template <typename Items>
void traceRuns(const Items& items, const std::map<std::wstring, std::wstring>& codes, const wchar_t* defaultCode,
               const char* format) {
  std::wstring code;
  int run = 0;
  for (const auto& entry : items) {
    const auto found = codes.find(entry.fTypeID);
    const std::wstring next = found == codes.end() ? defaultCode : found->second;
    // A run is written when the code changes. Codes ARRt, ARRt, NR, NR, NR give one line with ARRt
    // and 2, then one with NR and 3. Testing run keeps the first entry from writing a run of
    // length 0.
    if (run > 0 && next != code) {
      // The format has to take a wide string and then an int, in this order.
      dtpLogCategoryMessage(DTP_SRC, kLogDebug, kUnitTestCategory, format, code.c_str(), run);
      run = 0;
    }
    code = next;
    ++run;
  }
  // No change of code follows the last run, so it is written here; an empty list writes nothing.
  if (run > 0) dtpLogCategoryMessage(DTP_SRC, kLogDebug, kUnitTestCategory, format, code.c_str(), run);
}
}  // namespace

const std::wstring& dtpTableRef::getTagName() {
  static const std::wstring name = L"ZOLTTABLE";
  return name;
}

// The mount table starts empty and no part is held, so a reference read from a tag counts as
// completely placed until a placement gives it a part.
dtpTableRef::dtpTableRef(const dtpXMLElement& tag, dtpRef* parent)
    : dtpVersionedRef(tag, parent), fMountRequest(dtpTable()), fFromTag(true) {}

dtpTableRef::dtpTableRef(const dtpPlaceData& placeData, dtpRef* parent)
    : dtpVersionedRef(placeData, parent), fMountRequest(dtpTable()) {
  setName(getTagName());
  setObjectRefAttributes(kObjectKey, kObjectTypeKey, placeData.getCurrentObjectRef());
  setAttribute(kTableTypeKey, placeData.getCurrentTableAttribID().getID());
}

// Defined here because the header only declares dtpPageItemTable, and the unique_ptr member needs
// the complete type to delete it.
dtpTableRef::~dtpTableRef() = default;

dtpPlaceData dtpTableRef::getPlaceData() const {
  dtpPlaceData placeData = dtpVersionedRef::getPlaceData();
  placeData.addAttribPlace(getObjectRef(), getAttribID(), 3);
  return placeData;
}

dtpAttribID dtpTableRef::getAttribID() const { return dtpAttribID(getAttributeRef(kTableTypeKey)); }

// False means nothing changed: an empty reference never overwrites the stored one, and setting the
// same object again leaves the attributes alone.
bool dtpTableRef::setObjectRef(const dtpZOLTObjectRef& ref) {
  if (ref.isEmpty() || ref == getObjectRef()) return false;
  setObjectRefAttributes(kObjectKey, kObjectTypeKey, ref);
  return true;
}

dtpZOLTObjectRef dtpTableRef::getObjectRef() const {
  return getObjectRefFromAttributes(kObjectKey, kObjectTypeKey);
}

// Unlike getUpdateData, this needs an item, since plan and pass flag are read from it directly.
void dtpTableRef::addDBQueryTo(dtpQueryHolder& queryHolder, dtpZOLTTextIterator*, dtpPageItemText* item, int) {
  performAction(item, this, 0);
  addTableQuery(queryHolder, item->getPlaceDataHolder().PL, item->getPassFlag());
}

void dtpTableRef::collectObjectRefs(std::set<dtpZOLTObjectRef>& refs, dtpZOLTTextIterator* iterator,
                                    dtpPageItemText* item) {
  // Half a reference, O without OT or the reverse, is not collected; the base class still adds its
  // own.
  if (!getAttributeRef(kObjectKey).empty() && !getAttributeRef(kObjectTypeKey).empty()) refs.insert(getObjectRef());
  dtpVersionedRef::collectObjectRefs(refs, iterator, item);
}

void dtpTableRef::getUpdateData(dtpFrameUpdateData& frameUpdate, dtpQueryHolder& queryHolder,
                                dtpZOLTTextIterator* iterator, dtpPageItemText* item, int64_t tagStart,
                                bool writeBack) {
  // A table is never written back.
  if (writeBack) return;
  frameUpdate.addTableUpdate(getContextID(), getWorkspaceID(), getObjectRef(), getAttribID(), tagStart,
                             iterator ? iterator->getPosition() : 0, getPlacedValue());
  addTableQuery(queryHolder, planOf(item), item && item->getPassFlag());
  // Without an item the table update and the query are still recorded, only the base class part is
  // left out.
  if (item) dtpVersionedRef::getUpdateData(frameUpdate, queryHolder, iterator, item, tagStart, false);
}

bool dtpTableRef::isPlaceComplete() const { return !fTablePageItem; }

bool dtpTableRef::continuePlace(dtpPageItemText* item) {
  bool failed = false;
  // The failure flag is dropped here; callers that must tell a failed exchange from a finished one
  // use the three-argument overload.
  return continuePlace(kFirstPlacement, item, failed);
}

bool dtpTableRef::isValid() const { return !getAttribID().isEmpty(); }

std::wstring dtpTableRef::getPlacedValue() const { return getAttributeRef(kPlacedValueKey); }

void dtpTableRef::setPlacedValue(const std::wstring& text) { setAttribute(kPlacedValueKey, text); }

void dtpTableRef::setPaginationState(const std::wstring& text) { setAttribute(kPaginationStateKey, text); }

bool dtpTableRef::hasEmptyLastRow() const {
  bool value = false;
  return getBoolAttribute(kEmptyLastRowKey, value);
}

void dtpTableRef::setEmptyLastRow(bool value) { setBoolAttribute(kEmptyLastRowKey, value); }

void dtpTableRef::getValueForRef(dtpTable& table, dtpPageItemText* item) {
  const dtpAttribID tableType = getAttribID();
  if (getAttributeRef(kObjectKey).empty() || tableType.isEmpty()) return;
  getValue(table, getContextID(), getWorkspaceID(), getObjectRef(), tableType, item, getVersionID());
}

void dtpTableRef::getValue(dtpTable& table, const dtpContextID& context, const dtpWorkspaceID& workspace,
                           const dtpZOLTObjectRef& object, const dtpAttribID& tableType, dtpPageItemText* item,
                           const std::wstring& versionID) {
  table = dtpObjectRetrievalInterface::getInstance().getTableValue(context, workspace, object, tableType, versionID,
                                                                    item->getPlaceDataHolder().PL);
  // A restart in handleMountPlugin sends the table through this step here and once more before
  // insertion, so the transformation has to accept its own output.
  transformTableForDTP(table, item);
  // From here on the table is only read for the log, so leaving early costs nothing but the trace.
  // The level is tested before the plug-in data is parsed.
  if (!table.usesMountPlugin() || table.fRows.empty() || table.fColumns.empty()) return;
  if (!dtpLog::getInstance().isEnabled(kLogDebug, kUnitTestCategory)) return;
  const std::map<std::wstring, std::wstring> codes = mountTypeCodes(table);
  traceRuns(table.fRows, codes, L"NR", "addRows(table, %ls, %d);");
  traceRuns(table.fColumns, codes, L"NC", "addColumns(table, %ls, %d);");
}

void dtpTableRef::addTableQuery(dtpQueryHolder& queryHolder, const std::wstring& plan, bool passFlag) {
  const dtpZOLTObjectRef object = passFlag ? dtpZOLTObjectRef() : getObjectRef();
  queryHolder.addTable(getAttribID(), getContextID(), getWorkspaceID(), object, getVersionID(), plan);
}

// Move assignment would delete the old wrapper, and if both pointers name the same object, the
// member would be left pointing at freed memory. Releasing part keeps the member as sole owner;
// with both null nothing happens.
void dtpTableRef::setTablePageItem(std::unique_ptr<dtpPageItemTable> part) {
  // The same wrapper handed back must not be owned twice.
  if (part.get() == fTablePageItem.get())
    part.release();
  else
    fTablePageItem = std::move(part);
}

// After this isPlaceComplete answers true and callMountPlugin returns at once, so it ends the
// placement.
void dtpTableRef::dropTablePageItem() { fTablePageItem.reset(); }
