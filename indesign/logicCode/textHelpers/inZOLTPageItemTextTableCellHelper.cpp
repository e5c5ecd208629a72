/*
 * Gives text and XML access to a single table cell, addressed by row and column in a table model.
 * The item may be the model itself or a table frame, and both are reduced to the model before
 * anything else is looked up. From the model the path leads to the cell's content object, and from
 * there to its story thread, parcel state and XML reference. Text changes are handed to the base
 * text helper after the cell's own element has been dealt with. Positions are indexes into the
 * whole story, so steps that insert markers must shift positions taken earlier.
 */
#include "inZOLTPageItemTextTableCellHelper.h"
#include "inZOLTTablePageItemHelper.h"

#include "IDataBase.h"
#include "IIDXMLElement.h"
#include "ISession.h"
#include "ITableCommands.h"
#include "ITableFrame.h"
#include "ITableModel.h"
#include "ITextFrame.h"
#include "ITextModel.h"
#include "IXMLUtils.h"
#include "InterfacePtr.h"
#include "dtpCellOrigin.h"
#include "dtpLogFunctions.h"
#include "dtpPageItemIDData.h"
#include "dtpXMLElement.h"
#include "dtpZOLTPageItemDataHolder.h"
#include "inZOLTHostGlue.h"
#include "inZOLTLogicUtils.h"

namespace {
// This attribute shares the cell element with the attributes of a text reference, so code that
// moves or rewrites those has to treat it separately.
constexpr const wchar_t* kCellOrigins = L"CELLORIGINS";
// Tag for the cell elements, passed along with the table's own tag when a table is tagged.
constexpr const wchar_t* kCellTag = L"ZOLTREF";

template <class I>
InterfacePtr<I> queryUtils() {
  // QueryUtils returns a counted reference, which the InterfacePtr takes over and releases. The
  // result can be null.
  return InterfacePtr<I>(static_cast<I*>(UtilsBoss::QueryUtils(PMIID(I::kDefaultIID))));
}

// The element's tag and attributes.
dtpXMLElement elementAttributes(const IIDXMLElement* element) {
  dtpXMLElement copy;
  inZOLTLogicUtils::getElementAttributes(copy, element);
  return copy;
}
}  // namespace

inZOLTPageItemTextTableCellHelper::inZOLTPageItemTextTableCellHelper(const UIDRef& item, const CellAddress& cell)
    : fItem(item), fKind(kindOf(item)), fCell(cell) {}

int32 inZOLTPageItemTextTableCellHelper::kindOf(const UIDRef& item) { return inZOLTTablePageItemHelper::kindOf(item); }

dtpPageItemTextHelper* inZOLTPageItemTextTableCellHelper::clone() const {
  return new inZOLTPageItemTextTableCellHelper(fItem, fCell);
}

// fKind is cached from fItem, so the two must change together: the lookups of model and frame
// choose their route by it. The cell address stays as it was.
void inZOLTPageItemTextTableCellHelper::setPageItemIDData(const dtpPageItemIDData& id) {
  fItem = inZOLTLogicUtils::getUIDRef(id);
  fKind = kindOf(fItem);
}

// ---- host objects of the cell ----

UIDRef inZOLTPageItemTextTableCellHelper::getModelUIDRef() const {
  // Kind 1 is already the table model, kind 2 is a frame that knows its model. Other kinds yield a
  // null reference, which callers detect by its missing database.
  if (fKind == 1) return fItem;
  if (fKind != 2) return UIDRef();
  InterfacePtr<ITableFrame> frame(fItem);
  if (!frame) {
    dtpSoftwareAssert(DTP_SRC, "tableFrame");
    return UIDRef();
  }
  return frame->GetModelRef();
}

// The caller receives a counted reference and must hold it in an InterfacePtr or release it. Null
// is possible, and the assert has then already been raised.
ITableModel* inZOLTPageItemTextTableCellHelper::queryTableModel() const {
  UIDRef modelRef = getModelUIDRef();
  InterfacePtr<ITableModel> model;
  if (modelRef.GetDataBase()) model = InterfacePtr<ITableModel>(modelRef);
  if (!model) dtpSoftwareAssert(DTP_SRC, "tableModel");
  return model.forget();
}

// The content object is the entry to what belongs to this one cell: the story thread, the parcel
// state and the XML reference data are all queried from it. The caller owns the returned
// reference.
IPMUnknown* inZOLTPageItemTextTableCellHelper::queryCellContent() const {
  InterfacePtr<ITableModel> model(queryTableModel());
  if (!model) return nil;
  IPMUnknown* content = model->QueryCellContentBoss(GridAddress(fCell.row, fCell.column));
  if (!content) dtpSoftwareAssert(DTP_SRC, "cellContent");
  return content;
}

ITextStoryThread* inZOLTPageItemTextTableCellHelper::queryStoryThread() const {
  InterfacePtr<IPMUnknown> content(queryCellContent());
  if (!content) return nil;
  InterfacePtr<ITextStoryThread> thread(content, PMIID(ITextStoryThread::kDefaultIID));
  if (!thread) dtpSoftwareAssert(DTP_SRC, "storyThread");
  return thread.forget();
}

// A frame item answers with itself, without a check that the cell lies in it. For a model item the
// frames of the layout are searched, and nil without an assert means that none contains the cell.
ITableFrame* inZOLTPageItemTextTableCellHelper::queryTableFrame() const {
  if (fKind == 2) {
    InterfacePtr<ITableFrame> own(fItem);
    return own.forget();
  }
  UIDRef modelRef = getModelUIDRef();
  InterfacePtr<ITableLayout> layout;
  if (modelRef.GetDataBase()) layout = InterfacePtr<ITableLayout>(modelRef);
  if (!layout) {
    dtpSoftwareAssert(DTP_SRC, "tableLayout");
    return nil;
  }
  // The lower and right bounds are exclusive: row 2, column 3 gives the area 2, 3, 3, 4, which is
  // exactly one cell.
  GridArea area(fCell.row, fCell.column, fCell.row + 1, fCell.column + 1);
  // Frames before the one that holds the cell's row cannot show the cell.
  int32 first = 0;
  // If no frame reports a parcel for the row, first stays 0 and the second loop tries all frames.
  for (int32 i = 0; i < layout->GetFrameCount(); ++i) {
    if (layout->FindParcel(layout->GetNthFrameUID(i), fCell.row) >= 0) {
      first = i;
      break;
    }
  }
  for (int32 i = first; i < layout->GetFrameCount(); ++i) {
    InterfacePtr<ITableFrame> frame(layout->QueryNthFrame(i));
    if (!frame) {
      dtpSoftwareAssert(DTP_SRC, "tableFrame");
      return nil;
    }
    // forget() passes the reference on to the caller; frames that do not match are released at the
    // end of their pass.
    if (frame->ContainsArea(area)) return frame.forget();
  }
  return nil;
}

// Returns a queried reference despite its name, so the caller has to release it. The model is that
// of the whole story, not of the cell alone.
ITextModel* inZOLTPageItemTextTableCellHelper::getTextModel() {
  InterfacePtr<ITextStoryThread> thread(queryStoryThread());
  return thread ? thread->QueryTextModel() : nil;
}

// Nil without an assert means the cell has no element yet, which is normal for an untagged table.
// The caller owns the returned element.
IIDXMLElement* inZOLTPageItemTextTableCellHelper::queryCellElement() {
  XMLReference reference = getFrameXMLReference();
  if (!reference.GetDataBase()) return nil;
  IIDXMLElement* element = reference.Instantiate();
  if (!element) dtpSoftwareAssert(DTP_SRC, "elem");
  return element;
}

// An untagged cell returns a null reference just as a failed lookup does; only the failures raise
// an assert.
XMLReference inZOLTPageItemTextTableCellHelper::getFrameXMLReference() {
  InterfacePtr<ITableModel> model(queryTableModel());
  if (!model) return XMLReference();
  InterfacePtr<IPMUnknown> content(model->QueryCellContentBoss(GridAddress(fCell.row, fCell.column)));
  if (!content) {
    dtpSoftwareAssert(DTP_SRC, "cellContent");
    return XMLReference();
  }
  InterfacePtr<IXMLReferenceData> refData(content, PMIID(IXMLReferenceData::kDefaultIID));
  if (!refData) {
    dtpSoftwareAssert(DTP_SRC, "cellXmlRefData");
    return XMLReference();
  }
  return refData->GetReference();
}

// ---- text range, insets, overset ----

void inZOLTPageItemTextTableCellHelper::getTextRange(int64_t& start, int64_t& end, int64_t& storyEnd, int64_t* fourth,
                                                     int64_t* shownEnd) {
  InterfacePtr<ITextStoryThread> thread(queryStoryThread());
  if (thread) {
    // A thread that starts at 40 with a span of 6 gives start 40 and end 45. An empty cell has
    // only its return, a span of 1, so start and end are equal.
    start = thread->GetTextStart();
    // The span holds the cell's closing return, which the cell text leaves out.
    end = storyEnd = start + thread->GetTextSpan() - 1;
  } else {
    dtpLogMessage(DTP_SRC, kLogInfo, "table cell has no thread - how can this happen?");
    start = end = storyEnd = 0;
  }
  if (fourth) *fourth = start;
  // Callers that do not ask for the shown end are spared the layout lookups below.
  if (!shownEnd) return;
  *shownEnd = start;
  // From here on, each early return leaves shownEnd at start, which reports no text as shown.
  if (!thread) return;
  InterfacePtr<ITableFrame> frame(queryTableFrame());
  if (!frame) {
    dtpSoftwareAssert(DTP_SRC, "tableFrame");
    return;
  }
  // The parcel spans are read only once the frame is composed.
  if (!frame->IsComposed()) return;
  InterfacePtr<IPMUnknown> content(queryCellContent());
  if (!content) return;
  InterfacePtr<IParcelList> parcels(thread->QueryParcelList());
  if (!parcels) {
    dtpSoftwareAssert(DTP_SRC, "parcelList");
    return;
  }
  InterfacePtr<ITextParcelListState> state(content, PMIID(ITextParcelListState::kDefaultIID));
  if (!state) {
    dtpSoftwareAssert(DTP_SRC, "textParcelList");
    return;
  }
  for (int32 p = 0; p < state->GetParcelCount(); ++p) *shownEnd += state->GetTextSpan(p);
  // The parcel spans can include the closing return. With start 40 and a single span of 6 the sum
  // is 46, which is cut back to the text end 45.
  if (*shownEnd > end) *shownEnd = end;
}

int32_t inZOLTPageItemTextTableCellHelper::getInsertPos(double x, double y) {
  InterfacePtr<ITextStoryThread> thread(queryStoryThread());
  if (!thread) return 0;
  InterfacePtr<IParcelList> parcels(thread->QueryParcelList());
  if (!parcels) {
    dtpSoftwareAssert(DTP_SRC, "parcelList");
    return 0;
  }
  InterfacePtr<ITextParcelListState> state(parcels, PMIID(ITextParcelListState::kDefaultIID));
  if (!state) {
    dtpSoftwareAssert(DTP_SRC, "textParcelList");
    return 0;
  }
  // This end includes the closing return: start 40 and span 6 give 46, where getTextRange reports
  // 45. An index below it is taken as a hit in this cell; otherwise the next parcel is tried.
  TextIndex threadEnd = thread->GetTextStart() + thread->GetTextSpan();
  for (int32 p = 0; p < state->GetParcelCount(); ++p) {
    TextIndex at = state->HitTest(p, PMPoint(x, y));
    if (at < threadEnd) return at;
  }
  return threadEnd;
}

// Missing host objects give kOversetNoHelp, so that a caller can tell an unknown state from text
// that fits.
int32_t inZOLTPageItemTextTableCellHelper::getOversetState() {
  InterfacePtr<ITableModel> model(queryTableModel());
  InterfacePtr<IPMUnknown> content(model ? model->QueryCellContentBoss(GridAddress(fCell.row, fCell.column)) : nil);
  if (!content) {
    dtpSoftwareAssert(DTP_SRC, "cbAccessor");
    return kOversetNoHelp;
  }
  InterfacePtr<ITextStoryThread> thread(content, PMIID(ITextStoryThread::kDefaultIID));
  if (!thread) {
    dtpSoftwareAssert(DTP_SRC, "storyThread");
    return kOversetNoHelp;
  }
  InterfacePtr<IParcelList> parcels(thread->QueryParcelList());
  if (!parcels) {
    dtpSoftwareAssert(DTP_SRC, "parcelList");
    return kOversetNoHelp;
  }
  InterfacePtr<ITextParcelListState> state(content, PMIID(ITextParcelListState::kDefaultIID));
  if (!state) {
    dtpSoftwareAssert(DTP_SRC, "textParcelList");
    return kOversetNoHelp;
  }
  // Only state 1 is reported as overset; the other values count as fitting.
  return state->GetOversetState(0) == 1 ? kOverset : kFits;
}

namespace {
double cellInset(const ITableAttrAccessor* accessor, const GridAddress& cell, uint32 attribute, const char* role) {
  InterfacePtr<ITableAttrRealNumber> value(static_cast<ITableAttrRealNumber*>(
      accessor->QueryCellAttribute(cell, ClassID(attribute), PMIID(ITableAttrRealNumber::kDefaultIID))));
  // The -1 marks an attribute that could not be read. insetPair tests for a negative value, so an
  // inset of 0 remains a valid result.
  if (!value) {
    dtpSoftwareAssert(DTP_SRC, role);
    return -1;
  }
  return value->Get().ToDouble();
}

// Adds two opposite insets, but never returns half a sum: 4 and 6 give 10, while 4 and an
// unreadable second inset give 0.
double insetPair(const UIDRef& model, const GridAddress& cell, uint32 first, const char* firstRole, uint32 second,
                 const char* secondRole) {
  InterfacePtr<ITableAttrAccessor> accessor;
  if (model.GetDataBase()) accessor = InterfacePtr<ITableAttrAccessor>(model);
  if (!accessor) {
    dtpSoftwareAssert(DTP_SRC, "attrAccessor");
    return 0;
  }
  double a = cellInset(accessor, cell, first, firstRole);
  if (a < 0) return 0;
  double b = cellInset(accessor, cell, second, secondRole);
  if (b < 0) return 0;
  return a + b;
}
}  // namespace

double inZOLTPageItemTextTableCellHelper::getLeftRightInsets() {
  return insetPair(getModelUIDRef(), GridAddress(fCell.row, fCell.column), kCellAttrInsetLeftBoss, "leftInset",
                   kCellAttrInsetRightBoss, "rightInset");
}

double inZOLTPageItemTextTableCellHelper::getTopBottomInsets() {
  return insetPair(getModelUIDRef(), GridAddress(fCell.row, fCell.column), kCellAttrInsetTopBoss, "topInset",
                   kCellAttrInsetBottomBoss, "bottomInset");
}

// Adds the minimum heights set for count rows, beginning with the cell's own: row 2 with a count
// of 3 reads rows 2, 3 and 4. These are attribute values, so composed rows may be taller. A count
// of 0 gives 0.
double inZOLTPageItemTextTableCellHelper::getRowHeight(int32 count) {
  UIDRef model = getModelUIDRef();
  InterfacePtr<ITableAttrAccessor> accessor;
  if (model.GetDataBase()) accessor = InterfacePtr<ITableAttrAccessor>(model);
  if (!accessor) {
    dtpSoftwareAssert(DTP_SRC, "attrAccessor");
    return 0;
  }
  double sum = 0;
  for (int32 row = fCell.row; row < fCell.row + count; ++row) {
    InterfacePtr<ITableAttrRealNumber> height(static_cast<ITableAttrRealNumber*>(
        accessor->QueryRowAttribute(row, ClassID(kRowAttrMinHeightBoss), PMIID(ITableAttrRealNumber::kDefaultIID))));
    if (!height) {
      dtpSoftwareAssert(DTP_SRC, "rowHeight");
      // Unlike the insets, an unreadable row ends the loop and keeps the heights added so far.
      return sum;
    }
    sum += height->Get().ToDouble();
  }
  return sum;
}

// ---- tagging ----

UID inZOLTPageItemTextTableCellHelper::acquireTag(IDataBase* document, const std::wstring& name) {
  // Every failure in here returns kInvalidUID, which markRange turns into a null tag reference.
  if (!document) {
    dtpSoftwareAssert(DTP_SRC, "document");
    return kInvalidUID;
  }
  InterfacePtr<IXMLUtils> xmlUtils(queryUtils<IXMLUtils>());
  UIDRef tagListRef = xmlUtils ? xmlUtils->GetTagList(document) : UIDRef();
  InterfacePtr<IXMLTagList> tagList;
  if (tagListRef.GetDataBase()) tagList = InterfacePtr<IXMLTagList>(tagListRef);
  if (!tagList) {
    dtpSoftwareAssert(DTP_SRC, "tagList");
    return kInvalidUID;
  }
  // The lookup comes first so that repeated calls share one tag per name; a tag is created only
  // when the list has none.
  UID tag = tagList->GetTag(toWideString(name));
  if (tag != kInvalidUID) return tag;
  InterfacePtr<IXMLTagCommands> tagCommands(queryUtils<IXMLTagCommands>());
  if (!inZOLTLogicUtils::chkSuccess(tagCommands->CreateTag(tagListRef, toWideString(name), 0, &tag),
                                    "acquireTag Create Tag failed %d\n"))
    return kInvalidUID;
  return tag;
}

// Makes sure the story that holds the table has an element of its own. It runs before the table is
// tagged, and a story that already has a reference is left alone.
bool inZOLTPageItemTextTableCellHelper::checkStoryTag() {
  InterfacePtr<ITextModel> model(getTextModel());
  if (!model) {
    dtpSoftwareAssert(DTP_SRC, "textModel");
    return false;
  }
  InterfacePtr<IXMLReferenceData> refData(model, PMIID(IXMLReferenceData::kDefaultIID));
  if (!refData) {
    dtpSoftwareAssert(DTP_SRC, "xmlRefData");
    return false;
  }
  if (refData->GetReference().GetDataBase()) return true;
  IDataBase* db = ::GetDataBase(model);
  InterfacePtr<IXMLUtils> xmlUtils(queryUtils<IXMLUtils>());
  InterfacePtr<IIDXMLElement> root(xmlUtils ? xmlUtils->QueryRootElement(db) : nil);
  if (!root) {
    dtpSoftwareAssert(DTP_SRC, "rootXMLElement");
    return false;
  }
  InterfacePtr<IXMLElementCommands> elementCommands(queryUtils<IXMLElementCommands>());
  UID tag = acquireTag(db, L"Story");
  // The new element goes behind the root's existing children; with three children the index is 3.
  // The lower limit keeps a negative count from becoming an index.
  int32 index = std::max<int32>(root->GetChildCount(), 0);
  XMLReference created;
  return inZOLTLogicUtils::chkSuccess(
      elementCommands->CreateElement(tag, ::GetUIDRef(model).GetUID(), root->GetXMLReference(), index, 0, 0, &created),
      "checkStoryTag CreateElement failed %d\n");
}

namespace {
// The table's element, or the null reference; false when the model has no XML reference data.
bool tableElement(const UIDRef& model, XMLReference& element) {
  InterfacePtr<IXMLReferenceData> refData;
  if (model.GetDataBase()) refData = InterfacePtr<IXMLReferenceData>(model);
  if (!refData) {
    dtpSoftwareAssert(DTP_SRC, "xmlRefData");
    return false;
  }
  // An untagged table is a success too. Callers see from the reference's missing database that the
  // elements still have to be made.
  element = refData->GetReference();
  return true;
}

// A single call tags the table and its cells, so afterwards the cell's element can be reached
// through its content object. The reference handed back is that of the table element.
bool createTableElements(const UIDRef& model, const std::wstring& tableTag, XMLReference& created) {
  InterfacePtr<IXMLTableUtils> tableUtils(queryUtils<IXMLTableUtils>());
  return inZOLTLogicUtils::chkSuccess(
      tableUtils->TagTable(model, toWideString(tableTag), toWideString(kCellTag), &created),
      "inZOLTPageItemTextTableCellHelper::markRange CreateElement failed %d\n");
}
}  // namespace

// Tags the table and puts the attributes of tableRef on its new element. A table that is already
// tagged returns true at once and keeps the name and attributes it has.
bool inZOLTPageItemTextTableCellHelper::tagTable(const dtpXMLElement& tableRef) {
  UIDRef model = getModelUIDRef();
  XMLReference existing;
  if (!tableElement(model, existing)) return false;
  if (existing.GetDataBase()) return true;
  checkStoryTag();
  XMLReference created;
  if (!createTableElements(model, tableRef.name, created)) return false;
  InterfacePtr<IIDXMLElement> element(created.Instantiate());
  if (!element) {
    dtpSoftwareAssert(DTP_SRC, "elem");
    return false;
  }
  setElemAttributes(element, tableRef);
  return true;
}

// Marks a range inside the cell. The cell's element reference is needed for this, so an untagged
// table is tagged first, under the name Table.
bool inZOLTPageItemTextTableCellHelper::markRange(const dtpXMLElement& tag, int64_t start, int64_t end) {
  UIDRef model = getModelUIDRef();
  XMLReference existing;
  if (!tableElement(model, existing)) return false;
  if (!existing.GetDataBase()) {
    // The start is measured before any tagging, since the shift can only be found by comparing it
    // with the start afterwards.
    int64_t s0 = 0, e = 0, se = 0;
    getTextRange(s0, e, se);
    checkStoryTag();
    XMLReference created;
    if (!createTableElements(model, L"Table", created)) return false;
    // Tagging puts markers in front of the cell's text.
    int64_t s1 = 0;
    getTextRange(s1, e, se);
    // The range moves by as much as the cell's start did. If the start goes from 40 to 43, a range
    // of 42 to 44 becomes 45 to 47. Markers added for the story element are covered too, because
    // both steps lie between the two measurements.
    start += s1 - s0;
    end += s1 - s0;
  }
  InterfacePtr<IPMUnknown> content(queryCellContent());
  if (!content) return false;
  InterfacePtr<IXMLReferenceData> cellRefData(content, PMIID(IXMLReferenceData::kDefaultIID));
  if (!cellRefData) {
    dtpSoftwareAssert(DTP_SRC, "cellXmlRefData");
    return false;
  }
  IDataBase* db = model.GetDataBase();
  UID tagUID = acquireTag(db, tag.name);
  return inZOLTPageItemBaseTextHelper::markRange(tagUID != kInvalidUID ? UIDRef(db, tagUID) : UIDRef(), tag, start, end,
                                                 cellRefData->GetReference(), true);
}

// Moves a text reference from the cell element to an inline element around the present text, so
// that text added at either edge does not become part of that reference. Returns the position to
// insert at, corrected for the new markers.
int64_t inZOLTPageItemTextTableCellHelper::convertCellElementToInline(int64_t position) {
  int64_t start = 0, end = 0, storyEnd = 0;
  getTextRange(start, end, storyEnd);
  // Only the edges matter: a position inside the text lies within the reference in either form.
  if (position != start && position != end) return position;
  InterfacePtr<IIDXMLElement> element(queryCellElement());
  if (!element || element->GetAttributeCount() == 0) return position;
  dtpXMLElement reference = elementAttributes(element);
  std::wstring origins = reference.getAttributeRef(kCellOrigins);
  // The origins describe the cell and not its text, so they are taken out before the attributes go
  // to the inline element. If nothing else is left, there is no reference to move.
  reference.removeAttribute(kCellOrigins);
  if (!reference.attributes.empty()) {
    inZOLTPageItemBaseTextHelper::markRange(UIDRef(), reference, start, end, XMLReference(), true);
    dtpXMLElement remaining;
    // The cell element is set to its old name and, if there were any, its origins; the other
    // attributes now sit on the inline element.
    remaining.name = reference.name;
    if (!origins.empty()) remaining.setAttribute(kCellOrigins, origins);
    setElemAttributes(element, remaining);
    // The inline element's two markers now lie in front of the old end.
    if (position == end) position += 2;
  }
  return position;
}

bool inZOLTPageItemTextTableCellHelper::insertText(const std::wstring& text, int64_t position, bool plain) {
  dtpXMLElement parsed;
  parsed.parseElement(text);
  // Only text that parses as an element with attributes brings a reference of its own and needs
  // the cell's reference moved out of the way. Other text is inserted at the given position
  // unchanged.
  if (!parsed.name.empty() && !parsed.attributes.empty()) position = convertCellElementToInline(position);
  return inZOLTPageItemBaseTextHelper::insertText(text, position, plain);
}

bool inZOLTPageItemTextTableCellHelper::insertMarkedText(const std::wstring& text, const dtpXMLElement& tag,
                                                         int64_t position) {
  // Marked text always comes with its own element, so the conversion is tried without looking at
  // the text. It must run before the insertion, which uses the corrected position.
  position = convertCellElementToInline(position);
  return inZOLTPageItemBaseTextHelper::insertMarkedText(text, tag, position);
}

// A reference that fills the cell may sit on the cell element instead of an inline one. The range
// must match the whole cell text exactly for that case; other ranges go to the base helper.
bool inZOLTPageItemTextTableCellHelper::modifyResolvedAttrib(const std::wstring& text, const dtpXMLElement& attributes,
                                                             int64_t start, int64_t end) {
  int64_t first = 0, last = 0, storyEnd = 0;
  getTextRange(first, last, storyEnd);
  if (start == first && end == last && getFrameXMLReference().GetDataBase()) {
    InterfacePtr<IIDXMLElement> element(queryCellElement());
    if (!element) return false;
    // A cell element without attributes holds no reference, so the search continues with inline
    // elements in the base helper.
    if (element->GetAttributeCount() > 0) {
      setElemAttributes(element, attributes);
      return replaceText(text, start, end);
    }
  }
  return inZOLTPageItemBaseTextHelper::modifyResolvedAttrib(text, attributes, start, end);
}

// Puts plain text in place of a reference. When the range is the whole text of a tagged cell, the
// cell element is handed an empty attribute set before the text is replaced.
bool inZOLTPageItemTextTableCellHelper::replaceResolvedAttrib(const std::wstring& text, int64_t start, int64_t end) {
  int64_t first = 0, last = 0, storyEnd = 0;
  getTextRange(first, last, storyEnd);
  if (start == first && end == last && getFrameXMLReference().GetDataBase()) {
    InterfacePtr<IIDXMLElement> element(queryCellElement());
    if (!element) return false;
    setElemAttributes(element, dtpXMLElement());
    return replaceText(text, start, end);
  }
  return inZOLTPageItemBaseTextHelper::replaceResolvedAttrib(text, start, end);
}

// An untagged cell gives an element with neither name nor attributes.
dtpXMLElement inZOLTPageItemTextTableCellHelper::getFrameTextRef() {
  InterfacePtr<IIDXMLElement> element(queryCellElement());
  return element ? elementAttributes(element) : dtpXMLElement();
}

// Stores the origins as an attribute in the document itself. The table has to be tagged
// beforehand, since a cell without an element has no place for them and ends in the assert.
void inZOLTPageItemTextTableCellHelper::setCellOrigins(const dtpTable::Cell& cell) {
  dtpZOLTPageItemDataHolder record;
  record.setCellOrigins(cell.fOrigins);
  InterfacePtr<IIDXMLElement> element(queryCellElement());
  if (!element) {
    dtpSoftwareAssert(DTP_SRC, "elem");
    return;
  }
  // The present attributes are read first and written back together with the origins, so a
  // reference on the same element is kept.
  dtpXMLElement attributes = elementAttributes(element);
  attributes.setAttribute(kCellOrigins, record.toString());
  setElemAttributes(element, attributes);
}

// Reads back what setCellOrigins stored. An untagged cell and one without the attribute both give
// an empty list, without an assert.
std::vector<dtpCellOrigin> inZOLTPageItemTextTableCellHelper::getPageItemDataList() {
  InterfacePtr<IIDXMLElement> element(queryCellElement());
  if (!element || !element->HasAttribute(toPMString(kCellOrigins))) return {};
  return dtpZOLTPageItemDataHolder(fromPMString(element->GetAttributeValue(toPMString(kCellOrigins)))).getCellOrigins();
}
