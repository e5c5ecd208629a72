/*
 * Ties a text helper to one table cell, given by an item reference and a cell address. The item's
 * boss class is reduced to a kind number at construction and again when new ID data is set, and
 * getModelUIDRef answers from that cached number. The text and attribute edits pass straight to
 * the base text helper. The operations on cells, insets, strokes, tags and styles change nothing,
 * and the queries return fixed neutral values such as 0, false, nil or kInvalidUID.
 */
#include "inZOLTPageItemTextTableCellHelper.h"

#include "IDataBase.h"
#include "IIDXMLElement.h"
#include "InterfacePtr.h"
#include "dtpCellOrigin.h"
#include "dtpLogFunctions.h"
#include "dtpPageItemIDData.h"
#include "dtpXMLElement.h"
#include "inZOLTLogicUtils.h"

// The table model, its cells and their threads come to the stand-in host with
// its tables; until then every answer that reads them is the neutral one.

inZOLTPageItemTextTableCellHelper::inZOLTPageItemTextTableCellHelper(const UIDRef& item, const CellAddress& cell)
    : fItem(item), fKind(kindOf(item)), fCell(cell) {}

// Gives 1 for a table model, 2 for a table frame and 0 for anything else. The database and UID
// tests come first so that GetClass is asked only about a UID that exists; a null database,
// kInvalidUID or a deleted item ends as 0. getModelUIDRef compares against these bare numbers, so
// both must change together.
int32 inZOLTPageItemTextTableCellHelper::kindOf(const UIDRef& item) {
  IDataBase* db = item.GetDataBase();
  if (!db || item.GetUID() == kInvalidUID || !db->IsValidUID(item.GetUID())) return 0;
  ClassID cls = db->GetClass(item.GetUID());
  if (cls == ClassID(kTableModelBoss)) return 1;
  if (cls == ClassID(kTableFrameBoss)) return 2;
  return 0;
}

// The caller owns the new helper. Its constructor works out the kind afresh from fItem, so if the
// item was deleted in the meantime the copy gets kind 0 while this helper still holds 1 or 2.
dtpPageItemTextHelper* inZOLTPageItemTextTableCellHelper::clone() const {
  return new inZOLTPageItemTextTableCellHelper(fItem, fCell);
}

// The item must be replaced before the kind, because kindOf reads the new reference. The cell
// address stays as it was, so the helper then means the same cell position in another table.
void inZOLTPageItemTextTableCellHelper::setPageItemIDData(const dtpPageItemIDData& id) {
  fItem = inZOLTLogicUtils::getUIDRef(id);
  fKind = kindOf(fItem);
}

// Only kind 1 has an answer, since there the item is itself the model. Kind 2 raises the assertion
// and kind 0 passes silently, both ending in a null reference. The cached kind decides, so an item
// deleted since then is still returned.
UIDRef inZOLTPageItemTextTableCellHelper::getModelUIDRef() const {
  if (fKind == 1) return fItem;
  if (fKind == 2) dtpSoftwareAssert(DTP_SRC, "tableFrame");
  return UIDRef();
}

// The class-qualified call is what reaches the base version; without the qualifier this method
// would call itself without end. The same holds for the three edit methods that follow.
bool inZOLTPageItemTextTableCellHelper::insertText(const std::wstring& text, int64_t position, bool plain) {
  return inZOLTPageItemBaseTextHelper::insertText(text, position, plain);
}

bool inZOLTPageItemTextTableCellHelper::insertMarkedText(const std::wstring& text, const dtpXMLElement& tag,
                                                         int64_t position) {
  return inZOLTPageItemBaseTextHelper::insertMarkedText(text, tag, position);
}

bool inZOLTPageItemTextTableCellHelper::modifyResolvedAttrib(const std::wstring& text,
                                                             const dtpXMLElement& attributes, int64_t start,
                                                             int64_t end) {
  return inZOLTPageItemBaseTextHelper::modifyResolvedAttrib(text, attributes, start, end);
}

bool inZOLTPageItemTextTableCellHelper::replaceResolvedAttrib(const std::wstring& text, int64_t start, int64_t end) {
  return inZOLTPageItemBaseTextHelper::replaceResolvedAttrib(text, start, end);
}

bool inZOLTPageItemTextTableCellHelper::markRange(const dtpXMLElement&, int64_t, int64_t) { return false; }

int32_t inZOLTPageItemTextTableCellHelper::getInsertPos(double, double) { return 0; }

int32_t inZOLTPageItemTextTableCellHelper::getOversetState() { return kOversetNoHelp; }

// The first three results are written on every call, while the last two pointers are optional and
// may be null. The range is the empty one, 0 to 0.
void inZOLTPageItemTextTableCellHelper::getTextRange(int64_t& start, int64_t& end, int64_t& storyEnd, int64_t* fourth,
                                                     int64_t* shownEnd) {
  start = end = storyEnd = 0;
  if (fourth) *fourth = 0;
  if (shownEnd) *shownEnd = 0;
}

void inZOLTPageItemTextTableCellHelper::setTableCellData(const dtpTable::Cell&, const dtpXMLElement&,
                                                         const dtpTable&, dtpPageItemTableHelper*) {}

// Both overloads meet in the one that takes UpdateFlags. The options pointer is not read, so a
// null one is fine and default flags are used whatever it holds.
void inZOLTPageItemTextTableCellHelper::updateTableCell(const dtpTable::Cell& cell, const dtpXMLElement& tableRef,
                                                        const dtpTable& grid, dtpPageItemTableHelper* tableHelper,
                                                        const dtpUpdateOptions*) {
  updateTableCell(cell, tableRef, grid, tableHelper, UpdateFlags());
}

void inZOLTPageItemTextTableCellHelper::updateTableCell(const dtpTable::Cell&, const dtpXMLElement&,
                                                        const dtpTable&, dtpPageItemTableHelper*,
                                                        const UpdateFlags&) {}

std::vector<dtpCellOrigin> inZOLTPageItemTextTableCellHelper::getPageItemDataList() { return {}; }

double inZOLTPageItemTextTableCellHelper::getLeftRightInsets() { return 0; }

// Callers must test for nil before using the model.
ITextModel* inZOLTPageItemTextTableCellHelper::getTextModel() { return nil; }

XMLReference inZOLTPageItemTextTableCellHelper::getFrameXMLReference() { return XMLReference(); }

double inZOLTPageItemTextTableCellHelper::getTopBottomInsets() { return 0; }

bool inZOLTPageItemTextTableCellHelper::checkStoryTag() { return false; }

UID inZOLTPageItemTextTableCellHelper::acquireTag(IDataBase*, const std::wstring&) { return kInvalidUID; }

bool inZOLTPageItemTextTableCellHelper::tagTable(const dtpXMLElement&) { return false; }

// The position comes back unchanged, so a caller that goes on from the result stays where it was.
int64_t inZOLTPageItemTextTableCellHelper::convertCellElementToInline(int64_t position) { return position; }

void inZOLTPageItemTextTableCellHelper::setCellOrigins(const dtpTable::Cell&) {}

void inZOLTPageItemTextTableCellHelper::updateCellReference(const dtpCellOrigin&, const std::wstring&,
                                                            const dtpXMLElement&) {}

dtpXMLElement inZOLTPageItemTextTableCellHelper::getFrameTextRef() { return dtpXMLElement(); }

double inZOLTPageItemTextTableCellHelper::getRowHeight(int32) { return 0; }

void inZOLTPageItemTextTableCellHelper::setTableCellInset(const dtpTable&, const dtpZOLTDocDataHolder&) {}

void inZOLTPageItemTextTableCellHelper::setTableCellStroke(const dtpTable::Cell&, int32, int32, int32, int32,
                                                           const dtpTable&) {}

UID inZOLTPageItemTextTableCellHelper::getSwatchUID(SwatchCache&, IDataBase*, const std::wstring&) {
  return kInvalidUID;
}

void inZOLTPageItemTextTableCellHelper::setParagraphStyle(const std::wstring&) {}

void inZOLTPageItemTextTableCellHelper::setAssetCell(const dtpTable&, const dtpTable::Cell&, int32, int32,
                                                     const dtpXMLElement&, dtpPageItemTableHelper*) {}

void inZOLTPageItemTextTableCellHelper::replaceCellText(const std::wstring&) {}
