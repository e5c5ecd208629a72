/*
 * Brings tables on the page in line with the server, cell by cell or by processing the whole table
 * again. update and the two layer actions settle what is asked for; the server table is then read
 * through the reference, and getUpdateOption compares it with the page and asks the user where
 * they differ. The choice leads to updateTable or to loops that write single cells. The reference
 * carries version, context and placed value, and changes to it last only once setXMLElement has
 * stored it with the table. All cell loops share the one iteration position in tableHelper.
 */
#include <memory>

#include "dtpCellOrigin.h"
#include "dtpLogFunctions.h"
#include "dtpPageItemTable.h"
#include "dtpPageItemTableHelper.h"
#include "dtpPageItemText.h"
#include "dtpTableRef.h"
#include "dtpUpdateCounts.h"
#include "dtpUpdateOptions.h"
#include "dtpZOLTAppDataHolder.h"
#include "dtpZOLTPlaceDataHolder.h"
#include "dtpZOLTStringUtils.h"
#include "dtpZOLTTextIterator.h"
#include "inZOLTHostGlue.h"
#include "inZOLTPageFactory.h"
#include "indtpZOLTUtils.h"

namespace {
// The same server references in the same order: kind, object and attribute,
// and for the kinds that carry them the term property and the value mode.
bool sameOrigins(const std::vector<dtpCellOrigin>& page, const std::vector<dtpCellOrigin>& server) {
  // Order counts, so the same references in another order are no match. Two cells without
  // references are equal, which lets a plain page cell pair with the first plain cell of the
  // server table.
  if (page.size() != server.size()) return false;
  for (size_t i = 0; i < page.size(); ++i) {
    const dtpCellOrigin& a = page[i];
    const dtpCellOrigin& b = server[i];
    if (a.kind != b.kind || !(a.object == b.object) || a.attribute.getID() != b.attribute.getID()) return false;
    if (a.kind == 5 && a.attribute.getTermProperty() != b.attribute.getTermProperty()) return false;
    if (a.kind == 1 && a.attribute.getValueMode() != b.attribute.getValueMode()) return false;
  }
  return true;
}

bool isServerTable(const dtpTableRef& ref) { return !ref.getAttribID().isEmpty(); }

// The table parts of the reference in the frames of the text item's story,
// each handed to the visitor until it answers false.
template <class Visit>
void forEachTablePart(dtpPageItemText& textItem, dtpTableRef& ref, int filter, Visit visit) {
  for (const dtpPageItemIDData& frameID : textItem.getPageItemDataList()) {
    // The frame item lives for one turn of the loop only, so a visitor must not keep hold of a
    // part it is given. An answer of false ends the walk over all frames, not just this one.
    std::unique_ptr<dtpPageItem> frame = inZOLTPageFactory::createPageItemFromID(frameID);
    auto* frameText = dynamic_cast<dtpPageItemText*>(frame.get());
    if (!frameText) continue;
    for (const std::unique_ptr<dtpPageItemTable>& part : ref.findTablePageItems(frameText, false, filter))
      if (!visit(*part)) return;
  }
}

void countPart(dtpPageItemTable& part, const char* category, const std::string& typeName) {
  const dtpPageItemIDData id(&part);
  dtpLogCategoryMessage(DTP_SRC, kLogDebug, category, "  processed item ID %ls - type %s\n", id.toString().c_str(),
                        typeName.c_str());
  dtpUpdateCounts::getInstance().addUpdatedItem(id);
}

// The layer entry of the item's layer, or null.
const dtpLayerVersion* layerEntry(const dtpLayerVersionMap& layerMap, const std::wstring& layerName) {
  auto found = layerMap.find(layerName);
  return found == layerMap.end() ? nullptr : &found->second;
}

// Everything, over the whole story, as for a change of version.
dtpUpdateOptions layerOptions() { return dtpUpdateOptions(true, true, true, -1, -1); }
}  // namespace

// True means that nothing failed, also when there was nothing to do. A request for the whole table
// comes first: without tryTableContent the table is processed anew, with it the comparison runs on
// fresh options that take over only forced and versionChange. A request for attributes or assets
// alone goes through handleTableUpdate with the caller's filters.
bool dtpPageItemTable::update(const dtpUpdateOptions& options) {
  if (!tableHelper) return true;
  std::unique_ptr<dtpTableRef> ref = createTableRef();
  std::unique_ptr<dtpPageItemText> text = createTemporaryTextItem(&options);
  if (isServerTable(*ref) && !options.isObjectIncluded(getPlaceDataHolder().O)) return true;
  if (options.tryTableContent && !isFirstTablePart(*ref)) return true;
  const bool tableRequested =
      options.allTable || (!options.tableSet.empty() && options.isTableIncluded(ref->getAttribID()));
  if (tableRequested) {
    if (!options.tryTableContent) {
      text->setStateFromUpdateOptions(options);
      updateTable(*ref, *text, options.versionChange != 0, options.dontUpdateValue ? 2 : 0);
      return true;
    }
    dtpUpdateOptions all(options.forced);
    all.tryTableContent = true;
    all.versionChange = options.versionChange;
    return handleTableUpdate(all, *ref, *text);
  }
  if (!options.allAttr && !options.allAsset && options.attribSet.empty() && options.assetSet.empty()) return true;
  dtpUpdateOptions copy(options);
  const bool result = handleTableUpdate(copy, *ref, *text);
  setPageItemIDData(dtpPageItemIDData(text.get()));
  return result;
}

bool dtpPageItemTable::handleTableUpdate(dtpUpdateOptions& options, dtpTableRef& tableRef, dtpPageItemText& textItem) {
  if (options.versionChange != 0) {
    const dtpZOLTPageItemDataHolder& linkData = getZOLTPageItemData();
    const std::wstring version = linkData.getVersionID();
    if (!version.empty()) {
      // An empty version leaves the reference alone, and an empty context or workspace keeps the
      // one it has. The operator |= still runs the later setters after a first change, where ||
      // would skip them. The XML element is written only when one of them reports a change.
      bool changed = tableRef.setVersionID(version);
      const dtpContextID& context = linkData.getContextID();
      if (!context.isEmpty()) changed |= tableRef.setVersionContextID(context);
      const dtpWorkspaceID workspace = linkData.getWorkspaceID();
      if (!workspace.isEmpty()) changed |= tableRef.setWorkspaceID(workspace);
      if (changed) tableHelper->setXMLElement(tableRef);
    }
  }
  dtpTable serverTable;
  dtpTable pageTable;
  // With dontUpdateValue the page's own table is written back and the server's values are not
  // fetched. With tryContent the server table is read and compared first. With neither, both
  // tables stay empty and each cell is asked to update itself.
  bool tryContent = options.tryTableContent;
  bool useCellMap = false;
  bool storeMerged = false;
  if (options.dontUpdateValue) {
    bool requested = false;
    pageTable = getPageTable(options, requested);
    tryContent = false;
  } else if (tryContent) {
    tableRef.getValueForRef(serverTable, &textItem);
    switch (getTableUpdateOption(serverTable, options, pageTable, textItem, tableRef)) {
      case kTakeDBValues:
        // The structures differ, so positions no longer pair page and server cells. They are
        // paired by their references instead, and cells without a partner update themselves.
        useCellMap = true;
        tryContent = false;
        break;
      case kUpdateTable: {
        options.forced = true;
        // The text item passed in was made before forced was set, so another one is made from the
        // changed options.
        std::unique_ptr<dtpPageItemText> forced = createTemporaryTextItem(&options);
        updateTable(tableRef, *forced, options.versionChange != 0, 0);
        return true;
      }
      case kUpdateValues:
        storeMerged = true;
        break;
      default:
        return true;
    }
  }

  bool result = true;
  if (serverTable.usesMountPlugin()) {
    // getTableUpdateOption has already sent this reference through processMountedTableForItem, so
    // the response is emptied before the second round.
    resetMountResponse(tableRef);
    forEachTablePart(textItem, tableRef, 0, [&](dtpPageItemTable& part) {
      dtpTable partTable = dtpTableRef::processMountedTableForItem(tableRef, &part, true, nullptr);
      // The call stands before the result so that it runs for each part. The other way round, one
      // failure would leave the later parts without an update.
      result = part.performTableUpdate(pageTable, partTable, true, options, tableRef, useCellMap) && result;
      if (storeMerged) {
        tableRef.setPlacedValue(serverTable.toXML());
        if (part.tableHelper) part.tableHelper->setXMLElement(tableRef);
      }
      countPart(part, "TableMountPlugin", getTypeName());
      return true;
    });
  } else {
    result = performTableUpdate(pageTable, serverTable, tryContent, options, tableRef, useCellMap);
    if (storeMerged) {
      if (result) {
        dtpTable merged;
        merged.fromXML(tableRef.getPlacedValue());
        merged.updateCellValues(serverTable);
        tableRef.setPlacedValue(merged.toXML());
      } else {
        tableRef.setPlacedValue(serverTable.toXML());
      }
      tableHelper->setXMLElement(tableRef);
    }
  }
  tableHelper->setHeight(0);
  return result;
}

int dtpPageItemTable::getTableUpdateOption(const dtpTable& serverTable, dtpUpdateOptions& options,
                                           dtpTable& pageTable, dtpPageItemText& textItem, dtpTableRef& tableRef) {
  if (!serverTable.usesMountPlugin()) return getUpdateOption(serverTable, options, pageTable);
  int choice = kUpdateValues;
  // Each part is compared with its own piece of the server table. The first choice other than
  // kUpdateValues ends the walk and holds for the whole table, so the user is not asked about the
  // parts after it; with no parts the choice stays kUpdateValues. The page tables read here are
  // dropped, so pageTable comes back as it was passed.
  forEachTablePart(textItem, tableRef, 0, [&](dtpPageItemTable& part) {
    dtpTable partTable = dtpTableRef::processMountedTableForItem(tableRef, &part, true, nullptr);
    dtpTable partPage;
    choice = part.getUpdateOption(partTable, options, partPage);
    return choice == kUpdateValues;
  });
  return choice;
}

// Turns the comparison into a choice, asking the user unless the structures match or nothing was
// requested. With dontUpdateValue the question is still put, but any answer to it ends in kSkip.
// The page table handed to the comparison later serves to pair cells.
int dtpPageItemTable::getUpdateOption(const dtpTable& serverTable, dtpUpdateOptions& options, dtpTable& pageTable) {
  int page = -1;
  const int compared = compareTableToPage(serverTable, options, pageTable, page, false, nullptr);
  const dtpPageItemIDData id(this);
  switch (compared) {
    case kNothingRequested:
      return kSkip;
    case kStructureMatches:
      return kUpdateValues;
    case kStructureDiffers: {
      const int answer = dtpAskChoice(DTP_SRC, "0xa7a00kZOLTTableStructErrKey", "0xa7a00kZOLTDBValue",
                                      "0xa7a00kZOLTUpdateTable", "0xz2q31ePNERJiaa", id,
                                      indtpZOLTUtils::getZOLTAppDataHolder().TMM, true);
      if (answer == 1 && !options.dontUpdateValue) {
        logUpdateOptions("0xa7a00kZOLTTableStructErrKey", "0xa7a00kZOLTDBValue", pageTable, page);
        return kTakeDBValues;
      }
      if (answer == 2 && !options.dontUpdateValue) {
        logUpdateOptions("0xa7a00kZOLTTableStructErrKey", "0xa7a00kZOLTUpdateTable", pageTable, page);
        return kUpdateTable;
      }
      logUpdateOptions("0xa7a00kZOLTTableStructErrKey", "0xz2q31ePNERJiaa", pageTable, page);
      return kSkip;
    }
    case kObjectsDiffer:
      if (dtpAskOkCancelForItem(DTP_SRC, "0xa7a00kZOLTTableObjectErrKey", id) && !options.dontUpdateValue) {
        logUpdateOptions("0xa7a00kZOLTTableObjectErrKey", "0xa7a00kZOLTUpdateTable", pageTable, page);
        // This is the caller's own object, so the new options reach the cell updates that follow.
        // Filters and versionChange set earlier are not carried over.
        options = dtpUpdateOptions(true);
        return kUpdateValues;
      }
      logUpdateOptions("0xa7a00kZOLTTableObjectErrKey", "0xz2q31ePNERJiaa", pageTable, page);
      return kSkip;
    default:
      if (dtpAskOkCancelForItem(DTP_SRC, "0xa7a00kZOLTTableFreeTextStructErrKey", id) && !options.dontUpdateValue) {
        logUpdateOptions("0xa7a00kZOLTTableFreeTextStructErrKey", "0xa7a00kZOLTUpdateTable", pageTable, page);
        return kUpdateTable;
      }
      logUpdateOptions("0xa7a00kZOLTTableFreeTextStructErrKey", "0xz2q31ePNERJiaa", pageTable, page);
      return kSkip;
  }
}

bool dtpPageItemTable::performTableUpdate(const dtpTable& pageTable, dtpTable& serverTable, bool tryContent,
                                          const dtpUpdateOptions& options, dtpTableRef& tableRef, bool useCellMap) {
  const CellPositionMap map = getCellPositionMap(pageTable, serverTable);
  for (std::unique_ptr<dtpPageItemText> cell(tableHelper->firstItem()); cell; cell.reset(tableHelper->nextItem())) {
    const int32_t row = tableHelper->getCurrentRow();
    // The index counts cells, not columns, to match fCells. If a merged cell covers columns 0 and
    // 1, the cell beside it has column 2 but index 1.
    const int32_t n = tableHelper->getIteratorNthCell();
    if (options.dontUpdateValue) {
      if (row >= 0 && size_t(row) < pageTable.fRows.size() && n >= 0 &&
          size_t(n) < pageTable.fRows[row].fCells.size())
        cell->updateTableCell(pageTable.fRows[row].fCells[n], tableRef, pageTable, tableHelper, &options);
    } else if (tryContent) {
      const dtpTable::Row& serverRow = serverTable.getRow(row);
      dtpLogCategoryMessage(DTP_SRC, kLogDebug, "dtpPageItemTable",
                            "Checking isUpdateRequested for row %d : cell : %d, dbTable::Row has %d cells", row, n,
                            int(serverRow.fCells.size()));
      if (n >= 0 && size_t(n) < serverRow.fCells.size() && isUpdateRequested(serverRow.fCells[n], options))
        cell->updateTableCell(serverRow.fCells[n], tableRef, serverTable, tableHelper, &options);
    } else {
      auto found = useCellMap ? map.find({row, n}) : map.end();
      // Without the map, or without a partner in it, the cell updates itself. A failure ends the
      // loop at once, and the cells after it are not visited.
      if (found == map.end()) {
        if (!cell->update(options)) return false;
        continue;
      }
      const dtpTable::Cell& serverCell = serverTable.fRows[found->second.first].fCells[found->second.second];
      if (isUpdateRequested(serverCell, options))
        cell->updateTableCell(serverCell, tableRef, serverTable, tableHelper, &options);
    }
  }
  return true;
}

// Processes the whole table from its first part; for any other part there is nothing to do.
// Whether the reference has a placed table is asked before process runs, since the answer is
// passed to it and decides what follows. Values are written afterwards only when process retagged
// the table and the version changed: through handleTableUpdate without a placed table, otherwise
// part by part.
bool dtpPageItemTable::updateTable(dtpTableRef& tableRef, dtpPageItemText& textItem, bool versionChanged, int kind) {
  const bool placed = tableRef.hasPlacedTable();
  if (!isFirstTablePart(tableRef)) return true;
  std::unique_ptr<dtpZOLTTextIterator> iterator(tableHelper->createZOLTTextIterator());
  dtpUpdateOptions all(false);
  all.tryTableContent = true;
  all.versionChange = 1;
  // Both handleTableUpdate and performTableUpdate test dontUpdateValue before tryTableContent, so
  // with both set the cells are written from the page's own table.
  if (kind == 2) {
    all.dontUpdateValue = true;
    textItem.setDontUpdateValue();
  }
  tableRef.process(iterator.get(), &textItem, placed);
  const bool retagged = tableRef.getPresentationOutcome() == dtpTableRef::kOutcomeRetagged && versionChanged;
  if (!placed) {
    if (!retagged) return true;
    dtpUpdateOptions copy(all);
    return handleTableUpdate(copy, tableRef, textItem);
  }
  bool result = true;
  // A table placed again already holds the server's values; only tags
  // updated in place for another version need the values written.
  forEachTablePart(textItem, tableRef, 1, [&](dtpPageItemTable& part) {
    if (retagged) {
      bool requested = false;
      const dtpTable pageTable = part.getPageTable(all, requested);
      dtpTable partTable;
      if (kind != 2) partTable = dtpTableRef::processMountedTableForItem(tableRef, &part, true, nullptr);
      result = part.performTableUpdate(pageTable, partTable, true, all, tableRef, false) && result;
    }
    countPart(part, "TableMountPlugin", getTypeName());
    return true;
  });
  return result;
}

// Rebuilds a table from the cells on the page, with the type taken from the stored reference. The
// requested flag is only ever raised, so the caller must pass it as false. Cells come left to
// right, so a cell's place in fCells equals its getIteratorNthCell.
dtpTable dtpPageItemTable::getPageTable(const dtpUpdateOptions& options, bool& requested) {
  dtpTable table;
  if (!tableHelper) return table;
  table.fTableType = dtpTableRef(tableHelper->getXMLElement(), nullptr).getAttribID();
  for (std::unique_ptr<dtpPageItemText> cell(tableHelper->firstItem()); cell; cell.reset(tableHelper->nextItem())) {
    const int32_t row = tableHelper->getCurrentRow();
    if (row < 0) continue;
    table.getRow(row).fCells.push_back(cell->getTableCell());
    if (isUpdateRequested(table.fRows[row].fCells.back(), options)) requested = true;
  }
  return table;
}

// One requested reference is enough, and a cell without references is never requested.
// hasAssetOrigin decides for the whole cell: if it is true, all the cell's references are tested
// against the asset filters and none against the attribute filters.
bool dtpPageItemTable::isUpdateRequested(const dtpTable::Cell& cell, const dtpUpdateOptions& options) {
  const bool asset = cell.hasAssetOrigin();
  for (const dtpCellOrigin& origin : cell.fOrigins) {
    const dtpAttribID id = originAttribute(origin, asset);
    if (asset ? options.isAssetIncluded(id) : options.isAttrIncluded(id)) return true;
  }
  return false;
}

dtpAttribID dtpPageItemTable::originAttribute(const dtpCellOrigin& origin, bool assetCell) {
  const std::wstring& id = origin.attribute.getID();
  // Content without an attribute of its own goes under the pseudo attributes.
  if (id.empty()) return assetCell ? dtpAttribID::assetContent(dtpAttribID::SourceRefID()) : dtpAttribID::pseudoTableText();
  // In an asset cell this id and an empty one give the same pseudo attribute, so one filter entry
  // covers both.
  if (assetCell && id == L"asset") return dtpAttribID::assetContent(dtpAttribID::SourceRefID());
  return origin.attribute;
}

// Pairs page cells with server cells by their references, whatever their position. The search runs
// from the top left and takes the first match, so several page cells can point to one server cell.
// If the page lacks the server's row 1, page cell (1, 0) can map to {2, 0}. A cell without a match
// is left out, and the callers let it act for itself.
dtpPageItemTable::CellPositionMap dtpPageItemTable::getCellPositionMap(const dtpTable& pageTable,
                                                                       const dtpTable& serverTable) {
  CellPositionMap map;
  for (size_t r = 0; r < pageTable.fRows.size(); ++r) {
    const std::vector<dtpTable::Cell>& cells = pageTable.fRows[r].fCells;
    for (size_t c = 0; c < cells.size(); ++c) {
      if (!cells[c].fTyped)
        dtpLogMessage(DTP_SRC, kLogInfo, "Page cell (%d, %d) does not have origin info", int(r), int(c));
      bool found = false;
      for (size_t dr = 0; dr < serverTable.fRows.size() && !found; ++dr) {
        const std::vector<dtpTable::Cell>& serverCells = serverTable.fRows[dr].fCells;
        for (size_t dc = 0; dc < serverCells.size() && !found; ++dc) {
          if (!sameOrigins(cells[c].fOrigins, serverCells[dc].fOrigins)) continue;
          map[{int(r), int(c)}] = {int(dr), int(dc)};
          found = true;
        }
      }
      if (!found)
        dtpLogMessage(DTP_SRC, kLogInfo, "Page cell (%d, %d) could not be found in db table.", int(r), int(c));
    }
  }
  return map;
}

// The placed value must be in the reference before setXMLElement stores it with the table. Page
// cells that have no counterpart at their row and index in the given table stay as they are.
void dtpPageItemTable::applyTableToCells(dtpTableRef& tableRef, const dtpTable& table, const dtpUpdateOptions& options,
                                         bool storePlacedValue) {
  if (!tableHelper) return;
  if (storePlacedValue) tableRef.setPlacedValue(table.toXML());
  tableHelper->setXMLElement(tableRef);
  for (std::unique_ptr<dtpPageItemText> cell(tableHelper->firstItem()); cell; cell.reset(tableHelper->nextItem())) {
    const int32_t row = tableHelper->getCurrentRow();
    const int32_t n = tableHelper->getIteratorNthCell();
    if (row < 0 || size_t(row) >= table.fRows.size() || n < 0 || size_t(n) >= table.fRows[row].fCells.size())
      continue;
    cell->updateTableCell(table.fRows[row].fCells[n], tableRef, table, tableHelper, &options);
  }
  tableHelper->setHeight(0);
}

// The base class acts first and its result is kept. A table without a server reference passes the
// action on to its cells and stops at the first that fails. For a server table, flag false
// processes it again in the state of the layer entry, with no comparison, while flag true moves
// the reference to the entry's version, compares and may ask the user.
bool dtpPageItemTable::layerAction(const dtpLayerVersionMap& layerMap, bool sections, bool flag, int kind,
                                   bool contextChanged) {
  const bool result = dtpPageItem::layerAction(layerMap, sections, flag, kind, contextChanged);
  std::unique_ptr<dtpTableRef> ref = createTableRef();
  if (!ref) return result;
  if (!isServerTable(*ref)) {
    bool done = true;
    for (std::unique_ptr<dtpPageItemText> cell(tableHelper->firstItem()); cell && done;
         cell.reset(tableHelper->nextItem()))
      done = cell->layerAction(layerMap, false, flag, kind, contextChanged);
    return done && result;
  }
  const dtpLayerVersion* entry = layerEntry(layerMap, getLayerName());
  if (!entry) return result;
  if (!isFirstTablePart(*ref)) return true;

  dtpUpdateOptions options = layerOptions();
  options.versionChange = 1;
  std::unique_ptr<dtpPageItemText> text = createTemporaryTextItem(&options);
  dtpTable serverTable;
  dtpTable pageTable;
  int choice = kUpdateTable;
  if (!flag) {
    text->setStateFromLayerEntry(*entry);
    if (kind == 0) options.forced = true;
  } else {
    ref->setVersionID(entry->versionID);
    ref->setVersionContextID(entry->versionContextID);
    ref->setWorkspaceID(entry->workspaceID);
    // All changes to the reference come before getValueForRef, so that the server table is read
    // for the reference as it then stands.
    if (entry->clearContext && ref->hasAttribute(L"C")) ref->removeAttribute(L"C");
    ref->getValueForRef(serverTable, text.get());
    choice = getTableUpdateOption(serverTable, options, pageTable, *text, *ref);
  }
  if (choice == kUpdateValues && serverTable.usesMountPlugin()) {
    // The whole server table goes into the reference once. The parts are therefore called with
    // storePlacedValue false, or each would store just its own piece.
    ref->setPlacedValue(serverTable.toXML());
    resetMountResponse(*ref);
    forEachTablePart(*text, *ref, 1, [&](dtpPageItemTable& part) {
      const dtpTable partTable = dtpTableRef::processMountedTableForItem(*ref, &part, true, nullptr);
      part.applyTableToCells(*ref, partTable, dtpUpdateOptions(options), false);
      countPart(part, "layerAction", getTypeName());
      return true;
    });
  } else {
    applyLayerUpdateOption(choice, *ref, pageTable, serverTable, options, layerMap, kind, *text);
  }
  return result;
}

void dtpPageItemTable::applyLayerUpdateOption(int choice, dtpTableRef& tableRef, const dtpTable& pageTable,
                                              const dtpTable& serverTable, const dtpUpdateOptions& options,
                                              const dtpLayerVersionMap& layerMap, int kind,
                                              dtpPageItemText& textItem) {
  switch (choice) {
    case kUpdateValues:
      applyTableToCells(tableRef, serverTable, options, true);
      break;
    case kUpdateTable:
      updateTable(tableRef, textItem, true, kind);
      break;
    case kTakeDBValues: {
      // The emptied value is stored before any cell is written. Cells with a partner take the
      // server's content without a check against the filters in the options; the rest run their
      // own layer action with flag false.
      tableRef.setPlacedValue(L"");
      tableHelper->setXMLElement(tableRef);
      const CellPositionMap map = getCellPositionMap(pageTable, serverTable);
      for (std::unique_ptr<dtpPageItemText> cell(tableHelper->firstItem()); cell;
           cell.reset(tableHelper->nextItem())) {
        auto found = map.find({tableHelper->getCurrentRow(), tableHelper->getIteratorNthCell()});
        if (found == map.end()) {
          cell->layerAction(layerMap, false, false, kind, false);
          continue;
        }
        const dtpTable::Cell& serverCell = serverTable.fRows[found->second.first].fCells[found->second.second];
        cell->updateTableCell(serverCell, tableRef, serverTable, tableHelper, &options);
      }
      tableHelper->setHeight(0);
      break;
    }
    default:
      break;
  }
}

// Follows layerAction, but with flag true it also moves the reference to another object, and it
// takes the choice from a comparison of this item alone.
bool dtpPageItemTable::layerActionWithObject(const dtpZOLTObjectRef& objectRef, const dtpLayerVersionMap& layerMap,
                                             bool flag, int kind, bool contextChanged) {
  const bool result = dtpPageItem::layerActionWithObject(objectRef, layerMap, flag, kind, contextChanged);
  const dtpLayerVersion* entry = layerEntry(layerMap, getLayerName());
  std::unique_ptr<dtpTableRef> ref = createTableRef();
  if (!entry || !ref) return result;
  if (!isServerTable(*ref)) {
    bool done = true;
    for (std::unique_ptr<dtpPageItemText> cell(tableHelper->firstItem()); cell && done;
         cell.reset(tableHelper->nextItem()))
      done = cell->layerActionWithObject(objectRef, layerMap, flag, kind, contextChanged);
    return done && result;
  }
  dtpUpdateOptions options = layerOptions();
  std::unique_ptr<dtpPageItemText> text = createTemporaryTextItem(&options);
  const std::unique_ptr<dtpZOLTTextIterator> iterator(tableHelper->createZOLTTextIterator());
  if (!flag) {
    text->setStateFromLayerEntry(*entry);
    options.forced = true;
    updateTable(*ref, *text, true, kind);
    return result;
  }
  bool changed = ref->setVersionID(entry->versionID);
  changed |= ref->setVersionContextID(entry->versionContextID);
  changed |= ref->setWorkspaceID(entry->workspaceID);
  changed |= ref->setObjectRef(objectRef);
  if (entry->clearContext && ref->hasAttribute(L"C")) {
    ref->removeAttribute(L"C");
    changed = true;
  }
  dtpTable serverTable;
  ref->getValueForRef(serverTable, text.get());
  dtpTable pageTable;
  const int choice = getUpdateOption(serverTable, options, pageTable);
  // Set after getUpdateOption, which may have put new options in place of these, so the mark is
  // not lost.
  if (changed) options.versionChange = 1;
  if (choice == kUpdateValues || choice == kTakeDBValues) {
    // With kUpdateValues the server table becomes the placed value. With kTakeDBValues that value
    // is emptied and each cell runs its own layer action, without pairing cells by their
    // references.
    ref->setPlacedValue(choice == kUpdateValues ? serverTable.toXML() : std::wstring());
    tableHelper->setXMLElement(*ref);
    for (std::unique_ptr<dtpPageItemText> cell(tableHelper->firstItem()); cell; cell.reset(tableHelper->nextItem())) {
      const int32_t row = tableHelper->getCurrentRow();
      const int32_t n = tableHelper->getIteratorNthCell();
      if (choice == kTakeDBValues) {
        cell->layerAction(layerMap, false, false, kind == 0 ? 1 : kind, false);
      } else if (row >= 0 && size_t(row) < serverTable.fRows.size() && n >= 0 &&
                 size_t(n) < serverTable.fRows[row].fCells.size()) {
        cell->updateTableCell(serverTable.fRows[row].fCells[n], *ref, serverTable, tableHelper, &options);
      }
    }
    tableHelper->setHeight(0);
  } else if (choice == kUpdateTable) {
    updateTable(*ref, *text, true, kind);
  }
  return result;
}

void dtpPageItemTable::logUpdateOptions(const std::string& questionKey, const std::string& choiceKey,
                                        const dtpTable& pageTable, int pageNumber) {
  const std::wstring line = L"InDesign: " + translateString(questionKey.c_str()) + L" " +
                            translateString(choiceKey.c_str()) + L". Table type " + pageTable.fTableType.getID() +
                            L" page " + std::to_wstring(pageNumber);
  // The text is passed as an argument and not as the format, so a percent sign in a translation or
  // type name is printed as it is.
  dtpLogLevel2Message(DTP_SRC, "%s", dtpZOLTStringUtils::toUTF8(line).c_str());
}

void dtpPageItemTable::resetMountResponse(dtpTableRef& tableRef) {
  tableRef.fTableMountResponse = dtpTableMount::Response();
}
