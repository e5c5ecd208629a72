// Formatting and content of a table cell: strokes, insets, colours and the
// paragraph style from the cell record and the document's line styles, and the
// cell's text with its story references or its image, written at placement and on update.

#include <algorithm>
#include <memory>
#include <set>

#include "IDataBase.h"
#include "IDocument.h"
#include "IGeometry.h"
#include "IIDXMLElement.h"
#include "IPageItems.h"
#include "ISession.h"
#include "ITableCommands.h"
#include "ITableModel.h"
#include "ITextAttributes.h"
#include "ITextModel.h"
#include "ITextModelCmds.h"
#include "IZOLTTableData.h"
#include "IinZOLTLogicDocPersistData.h"
#include "InterfacePtr.h"
#include "dtpAuthenticateInterface.h"
#include "dtpCellOrigin.h"
#include "dtpLogFunctions.h"
#include "dtpPageItem.h"
#include "dtpPageItemAsset.h"
#include "dtpPageItemAssetHelper.h"
#include "dtpPageItemTableHelper.h"
#include "dtpPlaceData.h"
#include "dtpTextRef.h"
#include "dtpTemporaryAssetCache.h"
#include "dtpVersionInterface.h"
#include "dtpVersionedRef.h"
#include "dtpUpdateCounts.h"
#include "dtpUpdateOptions.h"
#include "dtpXMLElement.h"
#include "dtpZOLTDocDataHolder.h"
#include "dtpZOLTPageItemDataHolder.h"
#include "dtpZOLTStringUtils.h"
#include "inZOLTHostGlue.h"
#include "inZOLTLogicUtils.h"
#include "inZOLTPageItemAssetNewHelper.h"
#include "inZOLTPageItemTextTableCellHelper.h"

namespace {
// Attribute name shared by updateCellReference and updateTableCell, both of which have to carry
// this attribute over when they rewrite the cell element.
constexpr const wchar_t* kCellOrigins = L"CELLORIGINS";
// Stroke type for edges drawn with weight 0, because no line style was named or found for them.
constexpr uint64 kDefaultStrokeType = 0x5A29;
constexpr const char* kCategory = "inZOLTPageItemTextTableCellHelper";
// Place-entry text type of an asset, and the asset size options of an image in a cell.
constexpr int32_t kAssetEntry = 2;
// setAssetCell picks one of these four per image. This one and kScaleBySizeValue come with a size
// value in percent; kFitWidth and kFitHeight are set without one, because the frame's own
// dimension decides.
constexpr int32_t kFitIntoFrame = 4;
constexpr int32_t kScaleBySizeValue = 5;
constexpr int32_t kFitWidth = 6;
constexpr int32_t kFitHeight = 7;

// QueryUtils hands back a counted interface and the InterfacePtr takes over that reference, so
// callers release nothing. The result can be nil, and each caller tests it before use.
template <class I>
InterfacePtr<I> queryUtils() {
  return InterfacePtr<I>(static_cast<I*>(UtilsBoss::QueryUtils(PMIID(I::kDefaultIID))));
}

// Each missing name is reported once per process and message. The names and
// the swatch cache go with the library.
bool firstReport(std::set<std::wstring>& reported, const std::wstring& name) { return reported.insert(name).second; }
// A function-local static is built on first use, so no start-up order matters. Text styles are not
// tracked here; setParagraphStyle skips an unknown name without a report of its own.
std::set<std::wstring>& missingLineStyles() {
  static std::set<std::wstring> names;
  return names;
}
// Used for cell backgrounds. Colours of line styles go through getSwatchUID instead, which reports
// a missing name itself and then caches the fallback.
std::set<std::wstring>& missingColors() {
  static std::set<std::wstring> names;
  return names;
}
// One cache serves the strokes of all cells. It is keyed by name only, which works because
// getSwatchUID empties it as soon as another database comes in: a UID means nothing outside its
// own database.
inZOLTPageItemTextTableCellHelper::SwatchCache& swatchCache() {
  static inZOLTPageItemTextTableCellHelper::SwatchCache cache;
  return cache;
}

// The document's default swatch: the host's "None".
UID defaultSwatch(IDataBase* db) {
  // Answers kInvalidUID when the swatch utilities are not available, so a caller can get an
  // invalid UID even from the fallback.
  InterfacePtr<ISwatchUtils> swatches(queryUtils<ISwatchUtils>());
  return swatches ? swatches->FindSwatch(db, PMString("None")) : kInvalidUID;
}

// A story reference ("ZOLTREF") for one origin of a cell: the table's version
// attributes, the origin's object, attribute and composite parts, and the placed value.
dtpXMLElement cellReference(const dtpCellOrigin& origin, const std::wstring& value, const dtpXMLElement& tableRef) {
  // Start and end of the origin are not written into the reference; where the value sits follows
  // from the element that carries it, either the cell element or an inline element around part of
  // the text.
  dtpTextRef reference(nullptr);
  reference.copyVersionAttributes(tableRef);
  reference.setObjectRef(origin.object);
  reference.setAttribID(origin.attribute);
  reference.setPlacedValue(value);
  reference.setCAT(origin.compositeAttributeTypeID);
  reference.setCAO(origin.compositeAttributeObjectID);
  return reference;
}

// Tells the table-data extension, when the table has one, what a cell gets.
void announceCell(const ITableModel* model, const inZOLTTablePageItemHelper::Cell& at, const dtpTable::Cell& record) {
  // Querying by IID gives nil for a table without the extension. That is a normal case, so it
  // returns without an assert.
  InterfacePtr<IZOLTTableData> extension(model, PMIID(IZOLTTableData::kDefaultIID));
  if (!extension) return;
  // Hands over the record's values as they came, before setTableCellData limits the spans to the
  // table. Both placement and update call this first, so the extension is told even when the
  // cell's text turns out to be unchanged.
  extension->setCellData(at.row, at.column, record.fContent, record.fRowSpan, record.fColSpan, record.fTextStyle,
                         record.fBackgroundColor, record.fRuleAbove, record.fRuleBelow, record.fRuleLeft,
                         record.fRuleRight, record.fVJust, record.hasValueOrigin(), record.fProcessingFlags,
                         record.fRotation, record.fStoryDirection);
}

// Creates an empty attribute boss of the given class and takes over its one reference. The value
// still has to be set before ApplyTableAttribute adds it to a list.
template <class I>
InterfacePtr<I> newAttribute(uint32 attributeClass) {
  return InterfacePtr<I>(CreateObject2<I>(ClassID(attributeClass)));
}
}  // namespace

// ---- references in the cell ----

void inZOLTPageItemTextTableCellHelper::updateCellReference(const dtpCellOrigin& origin, const std::wstring& value,
                                                            const dtpXMLElement& tableRef) {
  // The cell must have been tagged before, which tagTable does at placement; without an element
  // there is nowhere to keep the reference, and the text stays as it is.
  InterfacePtr<IIDXMLElement> element(queryCellElement());
  if (!element) {
    dtpSoftwareAssert(DTP_SRC, "elem");
    return;
  }
  // The new reference is built from scratch and replaces the element's attributes, so CELLORIGINS
  // has to be copied into it first or it would be lost with every update of the reference.
  dtpXMLElement reference = cellReference(origin, value, tableRef);
  if (element->HasAttribute(toPMString(kCellOrigins)))
    reference.setAttribute(kCellOrigins, fromPMString(element->GetAttributeValue(toPMString(kCellOrigins))));
  setElemAttributes(element, reference);
}

// Positions are indexes into the whole story, so the range is read again after the deletion. With
// text at 10 to 15, the deletion moves the end to 10 and the value goes in there; the old end of
// 15 would point past the cell's text. Only the text changes here: callers write the matching
// reference afterwards with updateCellReference.
void inZOLTPageItemTextTableCellHelper::replaceCellText(const std::wstring& value) {
  int64_t start = 0, end = 0, storyEnd = 0;
  getTextRange(start, end, storyEnd);
  if (end > start && deleteText(start, end)) getTextRange(start, end, storyEnd);
  insertText(value, end, false);
}

// ---- formatting ----

std::vector<std::pair<int32, std::wstring>> inZOLTPageItemTextTableCellHelper::groupEdges(const dtpTable::Cell& cell,
                                                                                          bool keepEmpty) {
  // The array order fixes the order of the groups: a group stands where its first edge stands.
  const std::pair<int32, const std::wstring*> edges[] = {{CellSides::kTop, &cell.fRuleAbove},
                                                         {CellSides::kBottom, &cell.fRuleBelow},
                                                         {CellSides::kLeft, &cell.fRuleLeft},
                                                         {CellSides::kRight, &cell.fRuleRight}};
  std::vector<std::pair<int32, std::wstring>> groups;
  bool handled[4] = {false, false, false, false};
  // Each edge not yet handled opens a group and collects the later edges with the same name. With
  // top "A", bottom "B", left "A" and right empty, the result is (top|left, "A") and (bottom,
  // "B"); keepEmpty adds (right, ""). One group later costs one stroke command instead of one per
  // side.
  for (int i = 0; i < 4; ++i) {
    if (handled[i]) continue;
    handled[i] = true;
    int32 mask = edges[i].first;
    for (int j = i + 1; j < 4; ++j) {
      if (!handled[j] && *edges[j].second == *edges[i].second) {
        mask |= edges[j].first;
        handled[j] = true;
      }
    }
    if (!edges[i].second->empty() || keepEmpty) groups.emplace_back(mask, *edges[i].second);
  }
  return groups;
}

UID inZOLTPageItemTextTableCellHelper::getSwatchUID(SwatchCache& cache, IDataBase* database, const std::wstring& name) {
  // The cache holds the names of one database. A change of document drops them all, and going back
  // to the first document looks them up again.
  if (database != cache.database) {
    cache.swatches.clear();
    cache.database = database;
  }
  // An empty name means no colour was given. It gets the default swatch without a log entry and
  // without a place in the cache.
  if (name.empty()) return defaultSwatch(database);
  if (auto found = cache.swatches.find(name); found != cache.swatches.end()) return found->second;
  InterfacePtr<ISwatchUtils> swatches(queryUtils<ISwatchUtils>());
  UID uid = swatches ? swatches->FindSwatch(database, toPMString(name)) : kInvalidUID;
  // The fallback is cached under the missing name too, so the next cell with that name finds it in
  // the map, and neither the search nor the alert is repeated while the database stays the same.
  if (uid == kInvalidUID) {
    dtpLogErrorAlert(DTP_SRC, "Swatch not found %ls", name.c_str());
    uid = defaultSwatch(database);
  }
  cache.swatches[name] = uid;
  return uid;
}

// Reads the four insets of the anchor cell from the grid, with the document's line styles as
// input, and applies those that are not 0 in one override. The order left, top, right, bottom is
// the same in the insets, the call to getInsets and the class table, and must stay so.
void inZOLTPageItemTextTableCellHelper::setTableCellInset(const dtpTable& grid, const dtpZOLTDocDataHolder& docData) {
  double insets[4] = {0, 0, 0, 0};
  grid.getInsets(fCell.row, fCell.column, docData.LS, insets[0], insets[1], insets[2], insets[3]);
  static const uint32 classes[4] = {kCellAttrInsetLeftBoss, kCellAttrInsetTopBoss, kCellAttrInsetRightBoss,
                                    kCellAttrInsetBottomBoss};
  AttributeBossList list;
  for (int i = 0; i < 4; ++i) {
    // A side with inset 0 adds no attribute, so this call does not touch that side of the cell.
    if (insets[i] == 0) continue;
    InterfacePtr<ITableAttrRealNumber> value(newAttribute<ITableAttrRealNumber>(classes[i]));
    if (!value) {
      dtpSoftwareAssert(DTP_SRC, "insetValue");
      return;
    }
    value->Set(insets[i]);
    ApplyTableAttribute(&list, value);
  }
  // With no inset to set, the table commands are not needed and their absence is not reported.
  if (list.empty()) return;
  UIDRef model = getModelUIDRef();
  InterfacePtr<ITableCommands> commands;
  // The model reference is null when the helper's item is neither a table model nor a table frame,
  // so the database is tested before an interface is queried from it.
  if (model.GetDataBase()) commands = InterfacePtr<ITableCommands>(model);
  if (!commands) {
    dtpSoftwareAssert(DTP_SRC, "tableCommands");
    return;
  }
  // Grid areas are half open: row 2, column 3 gives rows [2, 3) and columns [3, 4), the anchor
  // cell alone.
  inZOLTLogicUtils::chkSuccess(
      commands->ApplyCellOverrides(GridArea(fCell.row, fCell.column, fCell.row + 1, fCell.column + 1), list),
      "Error apply insets to cells %d\n");
}

// Draws the edges of area, one command per group of equal edges, and sets the insets on the way.
// area is the merged area, so on a cell spanning two columns the right edge is that of the second
// column.
void inZOLTPageItemTextTableCellHelper::setTableCellStroke(const dtpTable::Cell& cell, const GridArea& area,
                                                           const dtpTable& grid) {
  // Only the setting "N" keeps edges without a line style. They then get a stroke of weight 0,
  // which removes a line already there; with any other value such edges are left as they are.
  bool keepEmpty =
      dtpAuthenticateInterface::getInstance().getConfigValue(L"DTPSettingsTableSkipEmptyCellEntry") == L"N";
  UIDRef model = getModelUIDRef();
  InterfacePtr<ITableCommands> commands;
  if (model.GetDataBase()) commands = InterfacePtr<ITableCommands>(model);
  if (!commands) {
    dtpSoftwareAssert(DTP_SRC, "tableCommands");
    return;
  }
  IDataBase* db = model.GetDataBase();
  UIDRef document = inZOLTLogicUtils::getDocumentUIDRef(db);
  InterfacePtr<IinZOLTLogicDocPersistData> docData(document);
  const dtpZOLTDocDataHolder& holder = docData->getDataHolder();
  // The insets are computed from the same line styles as the strokes, so they are set here, where
  // the document's data is at hand. setAssetCell reads insets later, after this step.
  setTableCellInset(grid, holder);
  for (const auto& [mask, name] : groupEdges(cell, keepEmpty)) {
    CellStrokeData stroke;
    stroke.sides = mask;
    stroke.attributes = 0;
    // The style's values are read by position: 0 weight, 1 colour, 2 gap colour, 5 tint, 6 gap
    // tint.
    auto style = holder.LS.find(name);
    if (!name.empty() && style != holder.LS.styles.end()) {
      stroke.weight = style->getNumericValue(0);
      stroke.color = getSwatchUID(swatchCache(), db, style->getStringValue(1));
      stroke.strokeType = style->getLineType(false);
      stroke.tint = style->getNumericValue(5);
      stroke.gapColor = getSwatchUID(swatchCache(), db, style->getStringValue(2));
      stroke.gapTint = style->getNumericValue(6);
    } else {
      // Two cases end here: an empty name, let through by keepEmpty and not reported, and a name
      // the document does not know, reported once. Both give an invisible stroke.
      if (!name.empty() && firstReport(missingLineStyles(), name))
        dtpLogErrorAlert(DTP_SRC, "Line style not found %ls", name.c_str());
      stroke.weight = 0;
      stroke.color = stroke.gapColor = defaultSwatch(db);
      stroke.tint = 100;
      stroke.gapTint = 0;
      stroke.strokeType = kDefaultStrokeType;
    }
    commands->ApplyCellStrokes(area, stroke);
  }
}

// Clears the character formatting of the cell's text and then applies the paragraph style. Both
// steps use the range read once at the start, which holds because applying a style does not change
// the length of the text. An empty name leaves the formatting alone.
void inZOLTPageItemTextTableCellHelper::setParagraphStyle(const std::wstring& name) {
  if (name.empty()) return;
  InterfacePtr<ITextModel> model(getTextModel());
  if (!model) {
    dtpSoftwareAssert(DTP_SRC, "textModel");
    return;
  }
  InterfacePtr<ITextModelCmds> modelCmds(model, PMIID(ITextModelCmds::kDefaultIID));
  if (!modelCmds) {
    dtpSoftwareAssert(DTP_SRC, "textModelCmds");
    return;
  }
  int64_t start = 0, end = 0, storyEnd = 0;
  getTextRange(start, end, storyEnd);
  int32 length = int32(end - start);
  InterfacePtr<IAttributeStrand> charStrand(static_cast<IAttributeStrand*>(
      model->QueryStrand(ClassID(kCharAttrStrandBoss), PMIID(IAttributeStrand::kDefaultIID))));
  if (!charStrand) {
    dtpSoftwareAssert(DTP_SRC, "charStrand");
    return;
  }
  // Re-applying the character style clears local character overrides.
  UID charStyle = charStrand->GetStyleUID(TextIndex(start));
  // The character style found at the first position is applied to the whole text, and an empty
  // cell has no characters to reset.
  if (charStyle != kInvalidUID && length > 0) {
    InterfacePtr<ICommand> cmd(
        modelCmds->ApplyStyleCmd(TextIndex(start), length, charStyle, ClassID(kCharAttrStrandBoss), true));
    if (cmd) inZOLTLogicUtils::processCommand(cmd);
  }
  IDataBase* db = ::GetDataBase(model);
  InterfacePtr<IDocument> document(inZOLTLogicUtils::queryDocument(db));
  if (!document) {
    dtpSoftwareAssert(DTP_SRC, "document");
    return;
  }
  InterfacePtr<IWorkspace> workspace(db, document->GetDocWorkSpace(), PMIID(IWorkspace::kDefaultIID));
  if (!workspace) {
    dtpSoftwareAssert(DTP_SRC, "iWorkspace");
    return;
  }
  UID style = getStyleUID(name, workspace);
  // An unknown style name ends here. The character style has already been applied again by then,
  // but the paragraph style stays as it was.
  if (style == kInvalidUID) return;
  // An empty cell has length 0, so at least one position is passed; otherwise the command would
  // get an empty range.
  InterfacePtr<ICommand> cmd(
      modelCmds->ApplyStyleCmd(TextIndex(start), std::max(length, 1), style, ClassID(kParaAttrStrandBoss), false));
  if (cmd) inZOLTLogicUtils::processCommand(cmd);
}

// ---- content ----

void inZOLTPageItemTextTableCellHelper::setTableCellData(const dtpTable::Cell& record, const dtpXMLElement& tableRef,
                                                         const dtpTable& grid, dtpPageItemTableHelper* tableHelper) {
  // Tagging comes first because the later steps write to the cell's element: setCellOrigins and
  // updateCellReference both need it.
  if (!tagTable(tableRef)) return;
  InterfacePtr<ITableModel> model(queryTableModel());
  if (!model) return;
  announceCell(model, fCell, record);
  UIDRef modelRef = ::GetUIDRef(model);
  InterfacePtr<ITableCommands> commands(model, PMIID(ITableCommands::kDefaultIID));
  if (!commands) {
    dtpSoftwareAssert(DTP_SRC, "tableCommands");
    return;
  }
  // Spans are limited to the rows and columns that exist. In a table of 5 rows, a cell in row 3
  // with a row span of 4 gets min(4, 5 - 3) = 2 rows.
  int32 totalRows = model->GetTotalRows().count;
  int32 totalCols = model->GetTotalCols().count;
  int32 rows = std::min(record.fRowSpan, totalRows - fCell.row);
  // A span of 0 or less on a cell inside the table counts as 1. For a cell outside the table the
  // value stays as computed, since no valid area exists for it.
  if (rows <= 0 && fCell.row >= 0 && fCell.row < totalRows) {
    dtpLogMessage(DTP_SRC, kLogWarning, "Table cell had invalid rowSpan %d/%d", fCell.row, fCell.column);
    rows = 1;
  }
  int32 cols = std::min(record.fColSpan, totalCols - fCell.column);
  if (cols <= 0 && fCell.column >= 0 && fCell.column < totalCols) {
    dtpLogMessage(DTP_SRC, kLogWarning, "Table cell had invalid colSpan %d/%d", fCell.row, fCell.column);
    cols = 1;
  }
  // Every later step on the cell's area uses this one, so merging, strokes and attributes agree on
  // the limited spans.
  GridArea area(fCell.row, fCell.column, fCell.row + rows, fCell.column + cols);
  if (rows > 1 || record.fColSpan > 1) {
    // A merge that the table does not allow is logged and skipped, and the placement goes on. The
    // message counts the last row and column inclusively, hence the - 1 against the half-open
    // area.
    if (model->CanMerge(area))
      inZOLTLogicUtils::chkSuccess(commands->MergeCells(area), "Error merging cells %d\n");
    else
      dtpLogMessage(DTP_SRC, kLogWarning,
                    "Cell merge is invalid, ignored top-left row %d/col %d, bottom-right row %d/col %d\n", fCell.row,
                    fCell.column, fCell.row + rows - 1, fCell.column + cols - 1);
  }
  // Strokes follow the merge so that they go to the outer edges of the merged cell. Style and
  // strokes are both in place before the content is written.
  setTableCellStroke(record, area, grid);
  setParagraphStyle(record.fTextStyle);

  // Background, rotation, vertical justification and direction are collected here and applied
  // together at the end, after the content is in. An attribute that the record does not set is not
  // added.
  AttributeBossList attributes;
  IDataBase* db = modelRef.GetDataBase();
  if (!record.fBackgroundColor.empty()) {
    InterfacePtr<ISwatchUtils> swatches(queryUtils<ISwatchUtils>());
    UID swatch = swatches ? swatches->FindSwatch(db, toPMString(record.fBackgroundColor)) : kInvalidUID;
    if (swatch != kInvalidUID) {
      InterfacePtr<ITableAttrUID> fill(newAttribute<ITableAttrUID>(kCellAttrFillColorBoss));
      if (!fill) {
        dtpSoftwareAssert(DTP_SRC, "tableAttrUID");
        return;
      }
      fill->Set(swatch);
      ApplyTableAttribute(&attributes, fill);
    } else if (firstReport(missingColors(), record.fBackgroundColor)) {
      dtpLogErrorAlert(DTP_SRC, "Color not found %ls", record.fBackgroundColor.c_str());
    }
  }
  if (record.fRotation != 0) {
    InterfacePtr<ITableAttrRealNumber> rotation(newAttribute<ITableAttrRealNumber>(kCellAttrRotationBoss));
    if (!rotation) {
      dtpSoftwareAssert(DTP_SRC, "rotationValue");
      return;
    }
    rotation->Set(record.fRotation);
    ApplyTableAttribute(&attributes, rotation);
  }
  // -1 stands for no vertical justification in the record; 0 is a real value and is applied.
  if (record.fVJust != -1) {
    InterfacePtr<ITableAttrInt> justification(newAttribute<ITableAttrInt>(kCellAttrVertJustificationBoss));
    if (!justification) {
      dtpSoftwareAssert(DTP_SRC, "vjValue");
      return;
    }
    justification->Set(record.fVJust);
    ApplyTableAttribute(&attributes, justification);
  }
  if (record.fStoryDirection == 1) {
    InterfacePtr<ITableAttrInt> vertical(newAttribute<ITableAttrInt>(kCellAttrForcedVerticalBoss));
    if (!vertical) {
      dtpSoftwareAssert(DTP_SRC, "forceVertical");
      return;
    }
    vertical->Set(2);
    ApplyTableAttribute(&attributes, vertical);
  }
  // Has to run before updateCellReference, which copies the CELLORIGINS it finds on the element
  // into the new reference.
  setCellOrigins(record);

  // Such a cell holds an image. Its reference lives in the data of the placed frame, so no text
  // reference is written to the cell element.
  if (record.hasValueOrigin()) {
    setAssetCell(grid, record, cols, rows, tableRef, tableHelper);
  } else {
    const std::vector<dtpCellOrigin>& origins = record.fOrigins;
    const std::wstring& content = record.fContent;
    // With several origins no single object or attribute stands for the whole text. The cell's
    // reference names none and holds the version attributes and the placed value; the individual
    // origins are kept in CELLORIGINS.
    if (origins.size() >= 2) {
      replaceCellText(content);
      dtpCellOrigin whole;
      whole.start = origins.front().start;
      whole.end = origins.front().end;
      updateCellReference(whole, content, tableRef);
    } else if (origins.empty()) {
      // Nothing says where the value came from: the content goes in untagged
      // and the cell's reference is an empty one.
      replaceCellText(content);
      // The reference still carries the placed value, which updateTableCell can compare with new
      // content later.
      updateCellReference(dtpCellOrigin(), content, tableRef);
    } else if (int64_t(origins.front().end) >= int64_t(content.size())) {
      replaceCellText(content);
      updateCellReference(origins.front(), content, tableRef);
    } else {
      // The value covers only part of the content, so it gets an inline element of its own between
      // plain text. For "ca. 12 kg" with start 4 and end 6, "ca. " goes in plain, "12" is marked
      // with the reference and " kg" follows plain.
      const dtpCellOrigin& origin = origins.front();
      // The positions come from the server: taken as they are, a start outside
      // the content threw out of the host, and an end before the start put
      // part of the content in twice.
      size_t from = size_t(std::clamp<int>(origin.start, 0, int(content.size())));
      // from is the lower bound here, so from <= to <= size holds and both substr calls are valid.
      // A start of -3 with an end of 4 gives 0 and 4.
      size_t to = size_t(std::clamp<int>(origin.end, int(from), int(content.size())));
      size_t p = 0;
      int64_t start = 0, end = 0, storyEnd = 0;
      getTextRange(start, end, storyEnd);
      if (p < from) insertText(content.substr(p, from - p), end, true);
      std::wstring tagged = content.substr(from, to - from);
      if (!tagged.empty() || !origin.attribute.getID().empty()) {
        // Each insertion moves the end of the cell's text, and a marked one adds its markers as
        // well, so the end is read again before the next piece goes in.
        getTextRange(start, end, storyEnd);
        insertMarkedText(tagged, cellReference(origin, tagged, tableRef), end);
        p = to;
      }
      if (p < content.size()) {
        getTextRange(start, end, storyEnd);
        insertText(content.substr(p), end, true);
      }
    }
  }
  if (!attributes.empty())
    inZOLTLogicUtils::chkSuccess(commands->ApplyCellOverrides(area, attributes),
                                 "Error apply attributes to cells %d\n");
}

// Replaces the cell's text with an inline frame and places the first origin's image in it. The
// frame gets the cell's size less its insets; after placing, it is fitted to the image and the row
// grows if the image needs more room. tableHelper must not be null, as it does the resizing.
void inZOLTPageItemTextTableCellHelper::setAssetCell(const dtpTable& grid, const dtpTable::Cell& record, int32 columns,
                                                     int32 rows, const dtpXMLElement& tableRef,
                                                     dtpPageItemTableHelper* tableHelper) {
  double tb = getTopBottomInsets();
  double lr = getLeftRightInsets();
  double w = grid.sumColumnWidths(fCell.column, fCell.column + columns);
  double h = grid.sumRowHeights(fCell.row, fCell.row + rows);
  // A cell 100 wide with 8 of insets gives a frame 92 wide. When the insets use up the whole cell,
  // the inset sum serves as the size, so the frame is not given a negative or zero difference.
  double aw = lr < w ? w - lr : lr;
  double ah = tb < h ? h - tb : tb;
  InterfacePtr<ITextModel> model(getTextModel());
  if (!model) {
    dtpSoftwareAssert(DTP_SRC, "textModel");
    return;
  }
  int64_t start = 0, end = 0, storyEnd = 0;
  getTextRange(start, end, storyEnd);
  // The old text goes before the frame comes in. start stays valid, as the deletion only removes
  // text behind it.
  if (end > start) deleteText(start, end);
  const std::vector<dtpCellOrigin>& origins = record.fOrigins;
  bool urlSize = false;
  if (!origins.empty() && !origins.front().assets.empty())
    urlSize = dtpPageItemAsset::parseAssetURLSize(aw, ah, origins.front().assets.front().transformation);
  UIDRef frame = inZOLTPageItemAssetNewHelper::createInlineFrame(model, int32_t(start), aw, ah);
  if (!frame.GetDataBase()) return;
  std::unique_ptr<dtpPageItem> item(inZOLTLogicUtils::createPageItem(frame));
  // Without an origin nothing says which image to place; the empty frame stays in the cell. The
  // item object is only a wrapper owned here, the frame itself belongs to the document.
  if (!item || origins.empty()) return;

  const dtpCellOrigin& origin = origins.front();
  dtpPlaceData placeData;
  std::vector<dtpVersionDetail> versions =
      dtpVersionInterface::getInstance().getMapping({tableRef.getAttributeRef(L"VO")});
  placeData.setVersionDetail(versions.empty() ? dtpVersionDetail() : versions.front());
  placeData.getVersionDetails() = versions;
  // Kind 3 means that the image is the value of an attribute of the object, so both are named.
  if (origin.kind == 3) {
    placeData.addAttribPlace(origin.object, origin.attribute, kAssetEntry);
  } else {
    // The image is the asset object itself.
    const dtpZOLTObjectRef& object = origin.assets.empty() ? origin.object : origin.assets.front().assetRef;
    placeData.addAttribPlace(object, dtpAttribID::assetContent(dtpAttribID::SourceRefID()), kAssetEntry);
  }
  // The first case that fits wins: a size in the asset's transformation, then an explicit scale,
  // then a fixed column width, then a row without its flag, and finally the image's own size at
  // 100 percent. Width and height are used only when the insets leave room, that is, when the
  // frame size is a real remainder.
  if (urlSize) {
    placeData.setAssetSizeOption(kFitIntoFrame);
    placeData.setAssetSizeValue(record.fImageScale != 0 ? record.fImageScale : 100);
  } else if (record.fImageScale != 0) {
    placeData.setAssetSizeOption(kScaleBySizeValue);
    placeData.setAssetSizeValue(record.fImageScale);
  } else if (!grid.isColumnWidthCalculated(fCell.column) && w > lr) {
    placeData.setAssetSizeOption(kFitWidth);
  } else if (!grid.rowFlag(fCell.row) && h > tb) {
    placeData.setAssetSizeOption(kFitHeight);
  } else {
    placeData.setAssetSizeOption(kScaleBySizeValue);
    placeData.setAssetSizeValue(100);
  }
  // Mends an image that never arrives: with the MAA flag alone the new frame
  // and the default place data name no context, workspace or version, no
  // asset is found for them and the cell stays empty. The image takes the
  // table's own, as later updates of the cell expect.
  dtpZOLTPageItemDataHolder data(item->getZOLTPageItemData());
  data.MAA = true;
  dtpVersionedRef version(tableRef, nullptr);
  data.setVersionInfo(version.getVersionID(), version.getVersionContextID(), version.getWorkspaceID(),
                      version.getContextID());
  item->setZOLTPageItemData(data);
  // Read back from data after the version is set, so the place data and the frame name the same
  // context and workspace. The temporary cache below is built from these values, which is why they
  // come first.
  placeData.setContextID(data.getContextID());
  placeData.setWorkspaceID(data.getWorkspaceID());
  {
    // The cache is scoped to the placing and is gone once the image is in. The place entry it
    // reads is the one added above, so front() is valid.
    dtpTemporaryAssetCache cache(placeData.getContextID(), placeData.getWorkspaceID(),
                                 placeData.getPlaceEntries().front().objectRef, origin.assets);
    item->place(placeData, 0, 0);
  }
  auto* asset = dynamic_cast<dtpPageItemAsset*>(item.get());
  if (asset && asset->getPageItemAssetHelper()) asset->getPageItemAssetHelper()->sizeFrameToContent();

  // Bounds are taken after the frame was fitted, so they give the image's real height. With an
  // image 40 high and insets of 6, 46 is needed; a row with a minimum height of 30 is resized to
  // 46, one of 50 is left alone.
  double left = 0, top = 0, right = 0, bottom = 0;
  item->getBounds(left, top, right, bottom, false, false);
  double needed = tb + (bottom - top);
  if (getRowHeight(rows) < needed) tableHelper->resize(false, fCell.row, fCell.row + 1, true, needed);
}

// Without options all flags stay false: the cell is rewritten only when its value differs, and a
// reference is not renewed for a version change alone.
void inZOLTPageItemTextTableCellHelper::updateTableCell(const dtpTable::Cell& record, const dtpXMLElement& tableRef,
                                                        const dtpTable& grid, dtpPageItemTableHelper* tableHelper,
                                                        const dtpUpdateOptions* options) {
  UpdateFlags flags;
  if (options) {
    flags.forced = options->forced;
    flags.dontUpdateValue = options->dontUpdateValue;
    flags.versionChange = options->versionChange != 0;
  }
  updateTableCell(record, tableRef, grid, tableHelper, flags);
}

// Updates an image in place instead of placing it again, so the frame is kept. The frame's stored
// data is changed first and written back, and only then is the item updated.
void inZOLTPageItemTextTableCellHelper::updateAnchoredAsset(dtpPageItem& item, const dtpCellOrigin& origin,
                                                            const dtpXMLElement& tableRef, const UpdateFlags& flags) {
  dtpZOLTPageItemDataHolder data(item.getZOLTPageItemData());
  dtpUpdateOptions options(true, true, true, -1, -1);
  options.forced = flags.forced;
  options.dontUpdateValue = flags.dontUpdateValue;
  dtpVersionedRef version(tableRef, nullptr);
  // The version change comes from comparing the table's version with the one stored at this image,
  // not from the flags.
  if (data.setVersionInfo(version.getVersionID(), version.getVersionContextID(), version.getWorkspaceID(),
                          version.getContextID()))
    options.versionChange = 1;
  dtpZOLTObjectRef object = origin.object;
  // For kinds 1 and 2 the image is the asset object itself, the same choice setAssetCell makes
  // when it places one. A different object means a different image, so the update is forced even
  // if the caller did not ask for it.
  if ((origin.kind == 1 || origin.kind == 2) && !origin.assets.empty()) object = origin.assets.front().assetRef;
  if (object != data.O) {
    data.O = object;
    options.forced = true;
  }
  item.setZOLTPageItemData(data);
  dtpTemporaryAssetCache cache(data.getContextID(), data.getWorkspaceID(), data.O, origin.assets);
  item.update(options);
}

// Three kinds of cell are told apart: an image, a typed cell and a cell with a single reference.
// Text is replaced only when its value changed or the update is forced, which spares local
// formatting in unchanged cells.
void inZOLTPageItemTextTableCellHelper::updateTableCell(const dtpTable::Cell& record, const dtpXMLElement& tableRef,
                                                        const dtpTable& grid, dtpPageItemTableHelper* tableHelper,
                                                        const UpdateFlags& flags) {
  InterfacePtr<ITableModel> model(queryTableModel());
  if (!model) return;
  announceCell(model, fCell, record);
  int64_t start = 0, end = 0, storyEnd = 0;
  getTextRange(start, end, storyEnd);
  const std::vector<dtpCellOrigin>& origins = record.fOrigins;
  const std::wstring& content = record.fContent;
  if (record.hasValueOrigin()) {
    InterfacePtr<ITextModel> text(getTextModel());
    if (!text) {
      dtpSoftwareAssert(DTP_SRC, "textModel");
      return;
    }
    // The UIDs are collected before any image is updated, so the scan does not depend on text
    // positions that an update might move.
    std::vector<UID> anchored;
    for (int64_t i = start; i < end; ++i)
      if (UID uid = text->GetOwnedItem(TextIndex(i)); uid != kInvalidUID) anchored.push_back(uid);
    for (UID uid : anchored) {
      InterfacePtr<IHierarchy> hier(::GetDataBase(text), uid, PMIID(IHierarchy::kDefaultIID));
      if (!hier) {
        dtpSoftwareAssert(DTP_SRC, "hier");
        break;
      }
      // The text owns the inline object, and the frame with the image is its first child.
      std::unique_ptr<dtpPageItem> item(
          inZOLTLogicUtils::createPageItem(UIDRef(::GetDataBase(text), hier->GetChildUID(0))));
      if (item && !origins.empty()) updateAnchoredAsset(*item, origins.front(), tableRef, flags);
    }
    // Anchored objects were found and handled, so no second image is placed.
    if (!anchored.empty()) return;
    // An element that cannot be instantiated is reported by queryCellElement.
    InterfacePtr<IIDXMLElement> element(queryCellElement());
    if (getFrameXMLReference().GetDataBase() && !element) return;
    if (element && element->GetAttributeCount() > 0) {
      // The old attributes describe text that setAssetCell is about to delete. Only the tag name
      // and CELLORIGINS survive; the new reference goes to the image frame.
      dtpXMLElement old = getFrameTextRef();
      dtpXMLElement markings;
      markings.name = old.name;
      if (old.hasAttribute(kCellOrigins)) markings.setAttribute(kCellOrigins, old.getAttributeRef(kCellOrigins));
      setElemAttributes(element, markings);
      dtpLogCategoryMessage(DTP_SRC, kLogFinest, kCategory, "Inserting image into cell.  Old cell markings: %ls\n",
                            old.toString(0).c_str());
      dtpLogCategoryMessage(DTP_SRC, kLogFinest, kCategory, "Inserting image into cell.  New cell markings: %ls\n",
                            markings.toString(0).c_str());
    }
    setAssetCell(grid, record, record.fColSpan, record.fRowSpan, tableRef, tableHelper);
    dtpUpdateCounts::getInstance().incrementCount(dtpUpdateCounts::kAssetUpdate);
    return;
  }
  // The text goes in before the reference, so the reference is written for the value that the cell
  // now shows. Only a real replacement counts as a text update; renewing the reference alone does
  // not.
  auto replace = [&](const dtpCellOrigin& origin) {
    replaceCellText(content);
    updateCellReference(origin, content, tableRef);
    dtpUpdateCounts::getInstance().incrementCount(dtpUpdateCounts::kTextUpdate);
  };
  if (record.fTyped) {
    setCellOrigins(record);
    dtpCellOrigin first = origins.empty() ? dtpCellOrigin() : origins.front();
    // A copy is kept because updateCellReference rewrites the element this value came from.
    std::wstring stored = getFrameTextRef().getAttributeRef(L"PV");
    // With "5" stored and "6" as new content, the text is normally replaced. Under dontUpdateValue
    // the text stays and the reference is renewed with "5", so a later update without that flag
    // still sees the difference.
    if ((!flags.dontUpdateValue && stored != content) || flags.forced)
      replace(first);
    else
      updateCellReference(first, flags.dontUpdateValue ? stored : content, tableRef);
    return;
  }
  if (origins.size() != 1) {
    dtpLogErrorAlert(DTP_SRC, "inZOLTPageItemTextTableCellHelper::updateTableCell - each cell should have 1 reference");
    return;
  }
  const dtpCellOrigin& origin = origins.front();
  // Without an attribute the text itself is compared, so a cell edited by hand is set back to the
  // content. With an attribute the stored PV is compared instead, and a local edit stays until the
  // value itself changes.
  if (origin.attribute.getID().empty()) {
    if (flags.forced || getText(start, end, false) != content)
      replace(origin);
    else if (flags.versionChange)
      updateCellReference(origin, content, tableRef);
  } else if (int64_t(origin.end) >= int64_t(content.size())) {
    if (flags.forced || getFrameTextRef().getAttributeRef(L"PV") != content)
      replace(origin);
    else if (flags.versionChange)
      updateCellReference(origin, content, tableRef);
  }
}
