/*
 * Turns the gSOAP objects of a server reply into the program's own records, from whole objects
 * down to table cells and plan variants. Objects and plan variants enter through
 * convertWithinBounds and recurse into their own kind. PathGuard breaks cycles in that recursion,
 * while NestingGuard limits its depth and the repeated conversion of shared elements. Both keep
 * their state in unsynchronized function statics, so two threads must not convert at the same
 * time. Assets flagged for download are fetched in the middle of the conversion.
 */
#include "dtpObjectDetailConversion.h"

#include <cctype>
#include <limits>
#include <set>
#include <sstream>
#include <utility>

#include "dtpLogFunctions.h"
#include "dtpObjectRetrievalInterface.h"
#include "dtpZOLTStringUtils.h"
#include "soapH.h"

namespace {

using Utils = dtpZOLTStringUtils;
using Conversion = dtpObjectDetailConversion;

const wchar_t* const kDocumentType = L"DTPDocument";
const wchar_t* const kActualPageType = L"Actual Page";

// A reference of a fixed type from an optional wire ID; the type is set also
// when the ID is absent.
dtpZOLTObjectRef typedRef(const std::string* objectID, const wchar_t* type) {
  return dtpZOLTObjectRef(Utils::fromUTF8Ptr(objectID), type);
}

// Objects of the reply that are being converted on the current path. The
// reader resolves multi-reference elements, so a reply can make an object its
// own descendant; such a repetition is skipped instead of recursing forever.
template <class T>
class PathGuard {
 public:
  // insert reports false for an item already on the path. Such a guard owns nothing, so its
  // destructor leaves the outer guard's entry in place.
  PathGuard(std::set<const T*>& path, const T* item) : path(path), item(item), entered(path.insert(item).second) {}
  ~PathGuard() {
    if (entered) path.erase(item);
  }
  PathGuard(const PathGuard&) = delete;
  PathGuard& operator=(const PathGuard&) = delete;

 private:
  std::set<const T*>& path;
  const T* item;
  bool entered;
};

// One set for the whole process, shared by the nested calls; it is empty again once the outermost
// guard is destroyed.
std::set<const obj__ObjectDetail*>& detailPath() {
  static std::set<const obj__ObjectDetail*> path;
  return path;
}

std::set<const obj__PlanVariant*>& variantPath() {
  static std::set<const obj__PlanVariant*> path;
  return path;
}

// Bounds of one reply's conversion. The reader resolves references to
// elements read before, so a small reply can describe a tree too deep for the
// stack or, by sharing, too large for memory. Literal replies share nothing and
// nest a few levels; a reply that passes either bound is refused whole instead
// of being half read.
constexpr std::size_t kMaxNesting = 256;
constexpr std::size_t kMaxRepeated = 1000;  // records converted again through a shared element

// Counters of the reply being converted. depth falls again as records finish, while repeated and
// converted only grow, and exceeded stays set until the outermost call resets everything.
struct ReplyBounds {
  bool active = false;
  std::size_t depth = 0;
  std::size_t repeated = 0;
  bool exceeded = false;
  // Addresses of the records met so far. They identify a record only while the reply's memory
  // lives, so the set must not be carried over to the next reply.
  std::set<const void*> converted;
};

ReplyBounds& replyBounds() {
  static ReplyBounds bounds;
  return bounds;
}

// One nested record; converts nothing more once a bound is passed.
class NestingGuard {
 public:
  explicit NestingGuard(const void* item) : entered(enter(item)) {}
  // Only a successful enter raised depth, so only that is taken back; a refused guard lowering it
  // would unbalance the counter.
  ~NestingGuard() {
    if (entered) --replyBounds().depth;
  }
  NestingGuard(const NestingGuard&) = delete;
  NestingGuard& operator=(const NestingGuard&) = delete;
  bool ok() const { return entered; }

 private:
  // A record met for the third time has added 2 to repeated. The 1001st repetition in total
  // refuses the reply, and so does a record that would open level 257.
  static bool enter(const void* item) {
    ReplyBounds& b = replyBounds();
    if (!b.converted.insert(item).second) ++b.repeated;
    if (b.exceeded || b.depth >= kMaxNesting || b.repeated > kMaxRepeated) {
      b.exceeded = true;
      return false;
    }
    ++b.depth;
    return true;
  }
  bool entered;
};

// Runs the outermost conversion of a reply within the bounds; false (and an
// error) when they were passed, and the caller then keeps nothing of it.
template <class Convert>
bool convertWithinBounds(Convert convert) {
  ReplyBounds& b = replyBounds();
  // A nested call only reports the state. Reset and log message belong to the outermost call,
  // otherwise the counters would restart in the middle of a reply.
  if (b.active) {
    convert();
    return !b.exceeded;
  }
  b.active = true;
  convert();
  const bool exceeded = b.exceeded;
  b = ReplyBounds();
  if (exceeded)
    dtpLogErrorAlert(DTP_SRC, "Server reply refused: objects nested deeper than %zu levels or shared more than %zu times",
                     kMaxNesting, kMaxRepeated);
  return !exceeded;
}

// Whole values, or one record per term value (algorithm shared by the object's
// attributes and those of its attribute groups).
void appendAttributeValues(const std::vector<obj__AttributeValue*>& items, const dtpContextID& contextID,
                           const dtpWorkspaceID& workspaceID, std::vector<dtpAttributeValue>& values) {
  values.reserve(values.size() + items.size());
  for (const obj__AttributeValue* item : items) {
    if (!item) continue;
    const auto& terms = item->termValues;
    // A list holding a single null counts as no term values, so the item is still converted whole.
    // In longer lists nulls are skipped, and two nulls alone yield no record.
    if (terms.empty() || (terms.size() == 1 && !terms[0])) {
      values.push_back(Conversion::convertAttributeValue(item, contextID, workspaceID));
      continue;
    }
    const std::wstring attribute = Utils::fromUTF8(item->attribID);
    const dtpTransformation::ID transformation(Utils::fromUTF8Ptr(item->transformation));
    for (const obj__TermValue* term : terms) {
      if (!term) continue;
      dtpAttributeValue value;
      // The term number goes into the attribute ID, so one item with terms numbered 1 to 3 gives
      // three records with different IDs.
      value.attribID = dtpAttribID(attribute, term->number, transformation);
      value.attribID.setTermProperty(item->termItem ? *item->termItem : 0);
      // With an asset present the term's text is ignored. Otherwise the text is kept even when
      // empty, unlike in convertStringList, which drops empty texts.
      if (term->asset) {
        value.assets.push_back(Conversion::convertAssetDetail(term->asset, contextID, workspaceID, false));
      } else {
        value.values.push_back(Utils::fromUTF8(term->value));
      }
      values.push_back(std::move(value));
    }
  }
}

dtpTable::Dimension convertDimension(const obj__TableDimension* item) {
  dtpTable::Dimension dimension;
  if (!item) return dimension;
  dimension.unit = item->unit;
  dimension.size = item->size;
  dimension.noGrow = item->noGrow && *item->noGrow;
  return dimension;
}

dtpCellOrigin convertCellReference(const obj__Reference& item, const dtpContextID& contextID,
                                   const dtpWorkspaceID& workspaceID) {
  dtpAttribID attribute(Utils::fromUTF8Ptr(item.attribID));
  attribute.setPriceNumber(item.priceN ? *item.priceN : 0);
  attribute.setTermProperty(item.termItem ? *item.termItem : 0);
  attribute.setTransformationID(Utils::fromUTF8Ptr(item.transformation));
  attribute.setValueMode(item.valueMode ? *item.valueMode : 0);
  attribute.setAttributeRefID(Utils::fromUTF8Ptr(item.referenceID));
  // The target object is stored inside the attribute's reference ID, so that ID is set first.
  attribute.getAttributeRefID().setTargetObject(
      dtpZOLTObjectRef(Utils::fromUTF8Ptr(item.targetObjectID), Utils::fromUTF8Ptr(item.targetObjectTypeID)));
  dtpZOLTObjectRef object(Utils::fromUTF8Ptr(item.objectID), Conversion::convertReplyText(item.objectTypeID));
  // The composite IDs stay out of the attribute ID: the origin keeps its own.
  dtpCellOrigin origin(object, attribute, item.startPos, item.endPos, item.refType ? *item.refType : 0,
                       Utils::fromUTF8Ptr(item.compositeAttributeTypeID),
                       Utils::fromUTF8Ptr(item.compositeAttributeObjectID));
  origin.assets.reserve(item.assetReferences.size());
  for (const obj__AssetDetail* asset : item.assetReferences) {
    if (asset) origin.assets.push_back(Conversion::convertAssetDetail(asset, contextID, workspaceID, false));
  }
  return origin;
}

dtpTable::Cell convertCell(const obj__TableCell& item, const dtpContextID& contextID,
                           const dtpWorkspaceID& workspaceID) {
  dtpTable::Cell cell;
  // A span of 0 is read as 1: rowSpan 0 with colSpan 3 becomes 1 by 3.
  cell.fRowSpan = item.rowSpan != 0 ? item.rowSpan : 1;
  cell.fColSpan = item.colSpan != 0 ? item.colSpan : 1;
  cell.fContent = Conversion::convertReplyText(item.content);
  cell.fTextStyle = Utils::fromUTF8Ptr(item.textStyle);
  cell.fBackgroundColor = Utils::fromUTF8Ptr(item.backgroupColor);
  cell.fRuleAbove = Utils::fromUTF8Ptr(item.ruleAbove);
  cell.fRuleBelow = Utils::fromUTF8Ptr(item.ruleBelow);
  cell.fRuleLeft = Utils::fromUTF8Ptr(item.ruleLeft);
  cell.fRuleRight = Utils::fromUTF8Ptr(item.ruleRight);
  cell.fVJust = item.vjust;
  cell.fProcessingFlags = Utils::fromUTF8Ptr(item.processingFlags);
  cell.fRotation = item.rotation;
  cell.fImageScale = item.imageScale;
  cell.fStoryDirection = item.storyDirection;
  cell.fOrigins.reserve(item.references.size());
  for (const obj__Reference* reference : item.references) {
    if (reference) cell.fOrigins.push_back(convertCellReference(*reference, contextID, workspaceID));
  }
  // A converted cell has at least one origin, a default one when the wire gave none, so its first
  // origin can be read without a test.
  if (cell.fOrigins.empty()) cell.fOrigins.emplace_back();
  return cell;
}

dtpTable::Row convertRow(const obj__TableRow& item, const dtpContextID& contextID,
                         const dtpWorkspaceID& workspaceID) {
  dtpTable::Row row;
  row.fHeight = convertDimension(item.height);
  row.fTypeID = Utils::fromUTF8Ptr(item.rowTypeID);
  row.fCells.reserve(item.cells.size());
  for (const obj__TableCell* cell : item.cells) {
    if (cell) row.fCells.push_back(convertCell(*cell, contextID, workspaceID));
  }
  row.fKeepWithNext = item.keepWithNext;
  const int type = item.type ? *item.type : 0;
  // Only the types 1 and 99 survive; an absent type or another value, such as 2, becomes 0.
  // convertTable clears them too when the table has a mount plug-in.
  row.fRowType = type == 1 || type == 99 ? type : 0;
  return row;
}

// Reads a decimal integer after white space; false when there is none.
bool readNumber(std::istringstream& in, int& number) {
  in >> number;
  // The stream stays in its failed state, so later reads from it fail as well. The number is
  // forced to 0 because an overflowing extraction stores a limit value.
  if (in.fail()) {
    number = 0;
    return false;
  }
  return true;
}

// Accepts whichever character comes next after white space, so 1.2.2004 and 1/2/2004 read alike.
bool readSeparator(std::istringstream& in) {
  char separator = 0;
  in >> separator;
  return !in.fail();
}

}  // namespace

// Drops each \x01 before decoding. In UTF-8 that byte occurs only as the character itself, so no
// multi-byte sequence is cut.
std::wstring dtpObjectDetailConversion::convertReplyText(const std::string& text) {
  std::string cleaned;
  cleaned.reserve(text.size());
  for (char c : text) {
    if (c != '\x01') cleaned.push_back(c);
  }
  return Utils::fromUTF8(cleaned);
}

std::vector<std::wstring> dtpObjectDetailConversion::convertStringList(const std::vector<std::string>& texts) {
  std::vector<std::wstring> result;
  result.reserve(texts.size());
  for (const std::string& text : texts) {
    // Empty texts are left out, so positions can shift: a, empty, b gives two entries. The raw
    // text is tested, so one holding only \x01 passes and is converted after losing it.
    if (!text.empty()) result.push_back(convertReplyText(text));
  }
  return result;
}

void dtpObjectDetailConversion::convertObjectDetailList(const std::vector<obj__ObjectDetail*>& items,
                                                        std::vector<dtpObjectDetail>& details) {
  // Records are collected apart from the target, so a refused reply leaves details untouched.
  std::vector<dtpObjectDetail> converted;
  converted.reserve(items.size());
  // The whole list shares one set of bounds, because the calls made inside find them active. A
  // null item still adds a default record.
  const bool within = convertWithinBounds([&] {
    for (const obj__ObjectDetail* item : items) converted.push_back(convertObjectDetail(item));
  });
  if (!within) return;
  if (details.empty()) {
    details.swap(converted);
    return;
  }
  details.reserve(details.size() + converted.size());
  for (dtpObjectDetail& detail : converted) details.push_back(std::move(detail));
}

dtpObjectDetail dtpObjectDetailConversion::convertObjectDetail(const obj__ObjectDetail* item) {
  dtpObjectDetail detail;
  if (!item) return detail;
  // On refusal a fresh record is returned instead of the half-filled one. Inside an outer
  // conversion the flag stays set, so the outermost call discards the rest too.
  if (!convertWithinBounds([&] {
        NestingGuard nesting(item);
        if (nesting.ok()) convertObjectDetailWithin(item, detail);
      }))
    return dtpObjectDetail();
  return detail;
}

// Fills detail in place; item must not be null, which convertObjectDetail has already checked.
void dtpObjectDetailConversion::convertObjectDetailWithin(const obj__ObjectDetail* item, dtpObjectDetail& detail) {
  // Registers the item before its related objects are looked at. The loop below relies on this to
  // recognize an ancestor, including the item itself.
  PathGuard<obj__ObjectDetail> guard(detailPath(), item);

  detail.status = Utils::fromUTF8(item->status);
  // Workspace and context are read early because the asset, attribute and table conversions below
  // take them from detail for downloads.
  detail.workspaceID = dtpWorkspaceID(Utils::fromUTF8Ptr(item->workspaceID));
  detail.contextID = dtpContextID(Utils::fromUTF8Ptr(item->contextID));
  detail.objectRef = dtpZOLTObjectRef(Utils::fromUTF8Ptr(item->objectID), Utils::fromUTF8Ptr(item->objectType));
  detail.documentPrefix = Utils::fromUTF8Ptr(item->documentPrefix);
  detail.name = Utils::fromUTF8Ptr(item->name);
  detail.nameParaStyleName = Utils::fromUTF8Ptr(item->nameParaStyleName);
  if (item->defaultTemplate) {
    detail.defaultTemplate = convertAssetDetail(item->defaultTemplate, detail.contextID, detail.workspaceID, false);
  }
  detail.userTypeID = Utils::fromUTF8Ptr(item->userTypeID);
  detail.versionObjectID = Utils::fromUTF8Ptr(item->versionObjectID);
  // "documentID" is our element, not the service's: without it no reply names
  // the document an object lies in, and opening an object's document never
  // finds one.
  if (item->documentID)
    detail.documentRef = dtpZOLTObjectRef::createAssetObjectRef(Utils::fromUTF8(*item->documentID), 1);
  detail.baseObjectRef =
      dtpZOLTObjectRef(Utils::fromUTF8Ptr(item->baseObjectID), Utils::fromUTF8Ptr(item->baseObjectType));
  if (item->isMarketPublication) detail.isMarketPublication = *item->isMarketPublication;
  if (item->isModule) detail.isModule = *item->isModule;

  // Children and referenced objects go into the same map. Children are read first, so they lead in
  // a list that both share.
  for (const auto* list : {&item->objectDetail, &item->refObjects}) {
    for (const obj__ObjectDetail* related : *list) {
      // Only ancestors are skipped. An object shared by two parents is not on the path at its
      // second use; it is converted again and counts toward the sharing bound.
      if (!related || detailPath().count(related)) continue;
      dtpObjectDetail converted = convertObjectDetail(related);
      const std::wstring refTypeID = Utils::fromUTF8Ptr(related->refTypeID);
      const std::wstring nodeFilter = Utils::fromUTF8Ptr(related->nodeFilter);
      // An object without a reference type is filed under the pseudo children attribute, made with
      // its node filter.
      dtpAttribID::SourceRefID key = refTypeID.empty()
                                         ? dtpAttribID::pseudoChildrenAttribID(nodeFilter).getSourceRefID()
                                         : dtpAttribID::SourceRefID(refTypeID, nodeFilter);
      // A record is copied, strings and all, when its list grows: room for the
      // whole list at once.
      std::vector<dtpObjectDetail>& objects = detail.objectsByReference[key];
      // Capacity 0 marks a new key. The size of the wire list is an upper bound for what this pass
      // can add under it.
      if (objects.capacity() == 0) objects.reserve(list->size());
      objects.push_back(std::move(converted));
    }
  }

  appendAttributeValues(item->attributes, detail.contextID, detail.workspaceID, detail.attributeValues);

  detail.attributeGroupValues.reserve(item->attributeGroupValues.size());
  for (const obj__AttributeGroupValues* group : item->attributeGroupValues) {
    if (!group) continue;
    std::vector<dtpAttributeValue> values;
    appendAttributeValues(group->attributes, detail.contextID, detail.workspaceID, values);
    detail.attributeGroupValues.emplace_back(dtpAttribID(Utils::fromUTF8(group->attributeID)), std::move(values));
  }

  detail.assets.reserve(item->assets.size());
  for (const obj__AssetDetail* asset : item->assets) {
    if (asset) detail.assets.push_back(convertAssetDetail(asset, detail.contextID, detail.workspaceID, false));
  }

  detail.tables.reserve(item->tables.size());
  for (const obj__ComplexTable* table : item->tables) {
    if (table) detail.tables.push_back(convertTable(table, detail.contextID, detail.workspaceID));
  }

  detail.pagePlan = convertPagePlan(item->pagePlan);

  if (item->autoPage) {
    detail.autoPageObjects.reserve(item->autoPage->objects.size());
    // Null entries are not skipped here: convertObjectRef turns them into empty references, so the
    // count matches the wire.
    for (const obj__ObjectRef* object : item->autoPage->objects) detail.autoPageObjects.push_back(convertObjectRef(object));
  }
}

dtpAttributeValue dtpObjectDetailConversion::convertAttributeValue(const obj__AttributeValue* item,
                                                                   const dtpContextID& contextID,
                                                                   const dtpWorkspaceID& workspaceID) {
  dtpAttributeValue value;
  if (!item) return value;
  dtpAttribID& id = value.attribID;
  id = dtpAttribID(convertReplyText(item->attribID));
  id.setTransformationID(Utils::fromUTF8Ptr(item->transformation));
  id.setSourceRefID(Utils::fromUTF8Ptr(item->refTypeID), std::wstring());
  id.setValueMode(item->valueMode ? *item->valueMode : 0);
  value.paraStyleName = Utils::fromUTF8Ptr(item->paraStyleName);
  // Empty texts vanish here, so an attribute sent with nothing but empty values has none
  // afterwards, and isEmpty() holds unless it has assets.
  value.values = convertStringList(item->attribValue);
  value.assets.reserve(item->assetReferences.size());
  for (const obj__AssetDetail* asset : item->assetReferences) {
    if (asset) value.assets.push_back(convertAssetDetail(asset, contextID, workspaceID, false));
  }
  id.setAttributeRefID(Utils::fromUTF8Ptr(item->referenceID));
  id.getAttributeRefID().setTargetObject(
      dtpZOLTObjectRef(Utils::fromUTF8Ptr(item->refTargetObjectID), Utils::fromUTF8Ptr(item->refTargetObjectTypeID)));
  id.setCompositeAttributeTypeID(Utils::fromUTF8Ptr(item->compositeAttributeTypeID));
  id.setCompositeAttributeObjectID(Utils::fromUTF8Ptr(item->compositeAttributeObjectID));
  return value;
}

// Gives the size hint for a download. A non-empty size text wins even when it cannot be read; the
// numeric size counts only without such a text.
std::uint64_t dtpObjectDetailConversion::expectedDownloadSize(const obj__AssetDetail& item) {
  if (item.sizeString && !item.sizeString->empty()) {
    // Digits after white space; a sign, an overflow or no digits at all give 0.
    const std::string& text = *item.sizeString;
    std::size_t pos = 0;
    while (pos < text.size() && std::isspace(static_cast<unsigned char>(text[pos]))) ++pos;
    std::uint64_t size = 0;
    bool digits = false;
    for (; pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos])); ++pos) {
      const std::uint64_t digit = static_cast<std::uint64_t>(text[pos] - '0');
      // Tests before multiplying, as the product could wrap. The largest value is
      // 18446744073709551615: after 1844674407370955161 a digit 5 still passes, while a 6 returns
      // 0.
      if (size > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) return 0;
      size = size * 10 + digit;
      digits = true;
    }
    // The first character that is no digit ends the number: "12 KB" gives 12, while "-5" stops at
    // the sign and gives 0.
    return digits ? size : 0;
  }
  // Widened as it is signed; the download reserves no more than it can hold.
  if (item.size) return static_cast<std::uint64_t>(static_cast<std::int64_t>(*item.size));
  return 0;
}

// Reads day, month, year, hour, minute and second in this order: "24.12.03 18:30:05" gives day 24,
// month 12, year 2003. Text that breaks off leaves the later fields at 0.
std::tm dtpObjectDetailConversion::convertEditDate(const std::string& text) {
  std::tm date{};
  std::istringstream in(text);
  int year = 0;
  // Each step runs only while the previous ones could be read.
  readNumber(in, date.tm_mday) && readSeparator(in) && readNumber(in, date.tm_mon) && readSeparator(in) &&
      readNumber(in, year) && readNumber(in, date.tm_hour) && readSeparator(in) && readNumber(in, date.tm_min) &&
      readSeparator(in) && readNumber(in, date.tm_sec);
  // Years up to 49 count from 2000, so 4 becomes 2004. A date without a readable year also gets
  // 2000, since year is still 0.
  if (year <= 49) year += 2000;
  date.tm_year = year;
  return date;
}

dtpAssetDetail dtpObjectDetailConversion::convertAssetDetail(const obj__AssetDetail* item,
                                                             const dtpContextID& contextID,
                                                             const dtpWorkspaceID& workspaceID, bool skipDownload) {
  dtpAssetDetail asset;
  if (!item) return asset;
  asset.name = convertReplyText(item->name);
  asset.referenceType = dtpAttribID(convertReplyText(item->referenceType));
  // Several content parts are joined in wire order. Parts without a pointer or with no bytes are
  // skipped, as they have no range to copy.
  for (const xsd__base64Binary& part : item->content) {
    if (part.__ptr && part.__size > 0) asset.content.insert(asset.content.end(), part.__ptr, part.__ptr + part.__size);
  }
  asset.assetRef = dtpZOLTObjectRef(convertReplyText(item->refObjectID), convertReplyText(item->refObjectTypeID));
  // For a flagged asset the downloaded bytes replace the delivered ones. The call needs assetRef,
  // so that is set before; with skipDownload the delivered bytes stay.
  if (item->needsDownload && *item->needsDownload && !skipDownload) {
    asset.content = dtpObjectRetrievalInterface::getInstance().downloadAssetDetail(contextID, workspaceID,
                                                                                  asset.assetRef,
                                                                                  expectedDownloadSize(*item));
  }
  asset.version = convertReplyText(item->refObjectVersion);
  if (item->relativePath) asset.relativePath = Utils::fromUTF8Ptr(item->relativePath);
  asset.width = item->width;
  asset.height = item->height;
  asset.transformation = Utils::fromUTF8Ptr(item->transformation);
  asset.editDate = convertEditDate(item->editDate);
  return asset;
}

dtpTable dtpObjectDetailConversion::convertTable(const obj__ComplexTable* item, const dtpContextID& contextID,
                                                 const dtpWorkspaceID& workspaceID) {
  dtpTable table;
  if (!item) return table;
  table.fTableType = dtpAttribID(Utils::fromUTF8(item->tableType));
  table.fWidth = convertDimension(item->width);
  table.fHeight = convertDimension(item->height);
  table.fColumns.reserve(item->columns.size());
  for (const obj__TableColumn* wire : item->columns) {
    dtpTable::Column column;
    if (wire) {
      column.fWidth = convertDimension(wire->width);
      column.fTypeID = Utils::fromUTF8Ptr(wire->columnTypeID);
    }
    // A null column still adds an empty entry, so column indexes keep matching the wire; null
    // rows, below, are dropped.
    table.fColumns.push_back(std::move(column));
  }
  table.fRows.reserve(item->rows.size());
  for (const obj__TableRow* row : item->rows) {
    if (row) table.fRows.push_back(convertRow(*row, contextID, workspaceID));
  }
  table.fMountPlugin = Utils::fromUTF8Ptr(item->mountPlugin);
  table.fMountPluginData = Utils::fromUTF8Ptr(item->mountPluginData);
  table.fStrokeDrawingOrder = item->strokeDrawingOrder;
  table.fIncludeRulesInWidth = item->includeRulesInWidth;
  // The mount plug-in paginates the table itself: no header or footer rows.
  if (!table.fMountPlugin.empty()) {
    for (auto& row : table.fRows) row.fRowType = 0;
  }
  return table;
}

dtpZOLTObjectRef dtpObjectDetailConversion::convertObjectRef(const obj__ObjectRef* item) {
  if (!item) return {};
  return dtpZOLTObjectRef(convertReplyText(item->objectID), convertReplyText(item->objectTypeID));
}

dtpPagePlan dtpObjectDetailConversion::convertPagePlan(const obj__PagePlan* item) {
  dtpPagePlan plan;
  if (!item) return plan;
  plan.status = convertReplyText(item->status);
  plan.publicationTemplateObjectID = typedRef(item->publicationTemplateObjectID, kDocumentType);
  plan.actualPageObjectID = typedRef(item->actualPageObjectID, kActualPageType);
  plan.pageTemplateObjectID = typedRef(item->pageTemplateObjectID, kDocumentType);
  plan.pickupPageID = typedRef(item->pickupPageID, kActualPageType);
  plan.width = item->width;
  plan.height = item->height;
  plan.documentPageCount = item->documentPageCount;
  plan.pubTemplateSpreadIndexForLeftPage = item->pubTemplateSpreadIndexForLeftPage;
  plan.pubTemplateSpreadIndexForRightPage = item->pubTemplateSpreadIndexForRightPage;
  plan.pubPageID = typedRef(item->pubPageID, kActualPageType);
  plan.pubPageVersionID = Utils::fromUTF8Ptr(item->pubPageVersionID);
  if (item->useMarkets) plan.useMarkets = *item->useMarkets;
  // Unlike the typed references above, this one is made only when the wire has an ID; otherwise
  // the member stays as the plan was made.
  if (item->pubSectionObjectID) {
    plan.pubSectionObjectID =
        dtpZOLTObjectRef::createPublicationSectionObjectRef(Utils::fromUTF8Ptr(item->pubSectionObjectID));
  }
  plan.versionObjectIDList = convertStringList(item->versionObjectIDList);
  plan.cells.reserve(item->cells.size());
  // Null cells and variants become default entries instead of being dropped, so both lists keep
  // the wire's length.
  for (const obj__PageCell* cell : item->cells) plan.cells.push_back(convertPageCell(cell));
  plan.planVariants.reserve(item->planVariants.size());
  for (const obj__PlanVariant* variant : item->planVariants) plan.planVariants.push_back(convertPlanVariant(variant));
  return plan;
}

dtpPageCell dtpObjectDetailConversion::convertPageCell(const obj__PageCell* item) {
  dtpPageCell cell;
  if (!item) return cell;
  cell.left = item->l;
  cell.top = item->t;
  cell.right = item->r;
  cell.bottom = item->b;
  cell.cellID = Utils::fromUTF8Ptr(item->cellId);
  cell.mounts.reserve(item->mounts.size());
  for (const obj__CellMount* mount : item->mounts) cell.mounts.push_back(convertCellMount(mount));
  cell.offer = Utils::fromUTF8Ptr(item->offer);
  cell.text = Utils::fromUTF8Ptr(item->text);
  if (item->cellPickup) cell.cellPickup = *item->cellPickup;
  // The wire swaps modes 2 and 3; wire mode 3 is the note cell.
  switch (item->mode) {
    case 1: cell.mode = 1; break;
    case 2: cell.mode = 3; break;
    case 3:
      cell.mode = dtpPageCell::kNoteMode;
      // The status is read for note cells only; in the other modes a note status on the wire is
      // ignored.
      if (item->noteStatus) cell.noteStatus = *item->noteStatus;
      break;
    default: cell.mode = 0; break;
  }
  return cell;
}

dtpCellMount dtpObjectDetailConversion::convertCellMount(const obj__CellMount* item) {
  dtpCellMount mount;
  if (!item) return mount;
  mount.objectID = convertObjectRef(item->objectID);
  mount.placeObjectID = typedRef(item->placeObjectID, kDocumentType);
  mount.placeVersion = Utils::fromUTF8Ptr(item->placeVersion);
  mount.isTemplate = item->isTemplate;
  mount.priceTemplate = convertObjectRef(item->priceTemplate);
  mount.filterVersionObjectIDList = convertStringList(item->filterVersionObjectIDList);
  return mount;
}

dtpPlanVariant dtpObjectDetailConversion::convertPlanVariant(const obj__PlanVariant* item) {
  dtpPlanVariant variant;
  if (!item) return variant;
  // Price variants come back here through convertPlanVariantWithin, so each level is counted.
  // Inside an object's page plan these levels add to the depth the object has already reached.
  if (!convertWithinBounds([&] {
        NestingGuard nesting(item);
        if (nesting.ok()) variant = convertPlanVariantWithin(item);
      }))
    return dtpPlanVariant();
  return variant;
}

dtpPlanVariant dtpObjectDetailConversion::convertPlanVariantWithin(const obj__PlanVariant* item) {
  dtpPlanVariant variant;
  // Has to stand before the price loop, which finds ancestors through variantPath().
  PathGuard<obj__PlanVariant> guard(variantPath(), item);
  if (item->isDefault) variant.isDefault = *item->isDefault;
  variant.name = convertReplyText(item->name);
  variant.contextID = dtpContextID(convertReplyText(item->contextID));
  variant.versionObjectID = convertReplyText(item->versionObjectID);
  variant.info = convertReplyText(item->info);
  variant.priceVariants.reserve(item->priceVariants.size());
  for (const obj__PlanVariant* price : item->priceVariants) {
    // A variant that is already being converted further up would never end.
    if (price && variantPath().count(price)) continue;
    // A null price passes the test above and adds a default variant; only variants already on the
    // path are left out.
    variant.priceVariants.push_back(convertPlanVariant(price));
  }
  variant.mountLayers = convertStringList(item->mountLayers);
  return variant;
}
