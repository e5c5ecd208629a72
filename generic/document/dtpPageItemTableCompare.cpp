/*
 * Decides whether a placed table still agrees with its server counterpart. compareTableToPage
 * walks both tables in step by row, cell and origin, logs what differs and condenses it into one
 * CompareResult. setUpdateStructureMatch runs that comparison with everything requested and stores
 * the verdict in the update item. compareFrameUpdateDataWithDB is the entry point: it fetches the
 * server table, compares it whole or part by part, or passes the item to the cell it lies in.
 * Structure and values are judged separately, with changed attributes collected in the item along
 * the way.
 */
#include <memory>

#include "dtpCellOrigin.h"
#include "dtpDocument.h"
#include "dtpFrameUpdateData.h"
#include "dtpLogFunctions.h"
#include "dtpPageItemTable.h"
#include "dtpPageItemHelper.h"
#include "dtpPageItemTableHelper.h"
#include "dtpPageItemText.h"
#include "dtpPageItemTextHelper.h"
#include "dtpTableRef.h"
#include "dtpUpdateOptions.h"
#include "inZOLTPageFactory.h"

namespace {
// Text the user typed into a cell: no story tag, so neither attribute nor object.
bool isFreeText(const dtpCellOrigin& origin) { return origin.attribute.isEmpty() && origin.object.isEmpty(); }

// Every placed asset must still be the server's, in the same version.
bool sameAssets(const std::vector<dtpAssetDetail>& page, const std::vector<dtpAssetDetail>& server) {
  // The check runs from page to server and ignores order. Page assets A and B, both in version 1,
  // fail against a server list with A in version 1 and B in version 2. Extra server assets go
  // unnoticed here, so the caller compares the sizes first.
  for (const dtpAssetDetail& placed : page) {
    bool found = false;
    for (const dtpAssetDetail& candidate : server)
      if (candidate.assetRef == placed.assetRef && candidate.version == placed.version) {
        found = true;
        break;
      }
    if (!found) return false;
  }
  return true;
}

// Named as the update options ask for it, so that a cell's text without an
// attribute of its own still has a name where the change is listed.
dtpAttribID changedAttribute(const dtpTable::Cell& pageCell) {
  // Needs at least one origin, because front is taken unchecked; both callers make sure of that.
  return dtpPageItemTable::originAttribute(pageCell.fOrigins.front(), pageCell.hasAssetOrigin());
}

// Values that changed between two cells of the same origin count.
void recordValueChanges(const dtpTable::Cell& pageCell, const dtpTable::Cell& serverCell, dtpFrameUpdateItem& item) {
  const std::vector<dtpCellOrigin>& origins = pageCell.fOrigins;
  // When neither side has a value origin, the cell text itself is compared. Once either has one,
  // the text is ignored and the assets of the first origins decide.
  if (!serverCell.hasValueOrigin() && !pageCell.hasValueOrigin()) {
    if (pageCell.fContent == serverCell.fContent) return;
    // A cell without origin still names the change, under the table text.
    item.changedAttributes.insert(origins.size() == 1 ? changedAttribute(pageCell)
                                                      : dtpAttribID::pseudoTableText());
    return;
  }
  if (origins.empty() || serverCell.fOrigins.empty()) return;
  const std::vector<dtpAssetDetail>& placed = origins.front().assets;
  const std::vector<dtpAssetDetail>& current = serverCell.fOrigins.front().assets;
  // Two empty asset lists count as unchanged; a different number is a change without looking at
  // the assets themselves.
  if (placed.size() != current.size() || (!placed.empty() && !sameAssets(placed, current)))
    item.changedAttributes.insert(changedAttribute(pageCell));
}
}  // namespace

int dtpPageItemTable::compareTableToPage(const dtpTable& serverTable, const dtpUpdateOptions& options,
                                         dtpTable& pageTable, int& pageNumber, bool strictObjects,
                                         dtpFrameUpdateItem* item) {
  bool requested = false;
  pageTable = getPageTable(options, requested);
  // pageTable is already filled at this point, but pageNumber still holds what the caller passed
  // in.
  if (!requested) return kNothingRequested;
  if (helper) {
    std::unique_ptr<dtpDocument> document = inZOLTPageFactory::getDocument(this);
    // If there is no document or document helper, the caller's page number stays. Within this
    // comparison it serves the log messages.
    if (document && document->getDocumentHelper())
      pageNumber = document->getDocumentHelper()->getPageNumber(helper->getPageIndex());
  }
  const std::wstring type = pageTable.fTableType.getID();
  const int page = pageNumber;

  // From here the value can only drop to kStructureDiffers and is not raised again. The walk goes
  // on after a mismatch, so that further differences are logged and value changes still reach the
  // item.
  int result = kStructureMatches;
  if (pageTable.fTableType.compareTo(serverTable.fTableType) != 0) {
    dtpLogMessage(DTP_SRC, kLogInfo, "Table types differ (Table type %ls page %d) %ls != %ls", type.c_str(), page,
                  pageTable.fTableType.toString().c_str(), serverTable.fTableType.toString().c_str());
    result = kStructureDiffers;
  }
  if (pageTable.fRows.size() != serverTable.fRows.size()) {
    dtpLogMessage(DTP_SRC, kLogInfo, "Table row counts differ (Table type %ls page %d) %d != %d", type.c_str(), page,
                  int(pageTable.fRows.size()), int(serverTable.fRows.size()));
    result = kStructureDiffers;
  }

  bool objectsDiffer = false;
  bool unrequestedObjectDiffers = false;
  bool freeTextSeen = false;
  bool freeTextRequested = false;
  // Only rows present on both sides are compared: with 5 on the page and 3 on the server, rows 0
  // to 2. The surplus has already been counted as a structural difference.
  const size_t rows = std::min(pageTable.fRows.size(), serverTable.fRows.size());
  for (size_t r = 0; r < rows; ++r) {
    const std::vector<dtpTable::Cell>& pageCells = pageTable.fRows[r].fCells;
    const std::vector<dtpTable::Cell>& serverCells = serverTable.fRows[r].fCells;
    if (pageCells.size() != serverCells.size()) {
      dtpLogMessage(DTP_SRC, kLogInfo, "Table row/cell counts differ (Table type %ls page %d) row %d, %d != %d",
                    type.c_str(), page, int(r), int(pageCells.size()), int(serverCells.size()));
      result = kStructureDiffers;
    }
    const size_t cells = std::min(pageCells.size(), serverCells.size());
    for (size_t c = 0; c < cells; ++c) {
      const dtpTable::Cell& pageCell = pageCells[c];
      const dtpTable::Cell& serverCell = serverCells[c];
      const std::vector<dtpCellOrigin>& pageOrigins = pageCell.fOrigins;
      const std::vector<dtpCellOrigin>& serverOrigins = serverCell.fOrigins;
      if (pageOrigins.size() == serverOrigins.size()) {
        // Values are compared only where the origin counts agree. A caller interested in the
        // structure alone passes no item.
        if (item) recordValueChanges(pageCell, serverCell, *item);
      } else {
        const wchar_t* note = L"";
        // A cell holding nothing but typed text may face any other number of server origins
        // without counting as a structural change; the mismatch is still logged.
        if (pageOrigins.size() == 1 && pageOrigins.front().kind == 0 && isFreeText(pageOrigins.front()))
          note = L"Page cell contains free text - ignoring structural mismatch";
        else
          result = kStructureDiffers;
        dtpLogMessage(DTP_SRC, kLogInfo,
                      "Table row/cell/attribute counts differ (Table type %ls page %d) row %d/cell %d, %d != %d. %ls",
                      type.c_str(), page, int(r), int(c), int(pageOrigins.size()), int(serverOrigins.size()), note);
      }
      const size_t origins = std::min(pageOrigins.size(), serverOrigins.size());
      for (size_t o = 0; o < origins; ++o) {
        const dtpCellOrigin& pageOrigin = pageOrigins[o];
        const dtpCellOrigin& serverOrigin = serverOrigins[o];
        // Origins are paired by position, even when the counts differ. A different attribute is
        // structural unless the page origin is free text.
        if (pageOrigin.attribute.getID() != serverOrigin.attribute.getID()) {
          const wchar_t* note = L"";
          if (isFreeText(pageOrigin))
            note = L"Page cell reference is free text - ignoring structural mismatch";
          else
            result = kStructureDiffers;
          dtpLogMessage(DTP_SRC, kLogInfo,
                        "Table row/cell/attribute differ (Table type %ls page %d) row %d/cell %d, %ls != %ls. %ls",
                        type.c_str(), page, int(r), int(c), pageOrigin.attribute.toString().c_str(),
                        serverOrigin.attribute.toString().c_str(), note);
        } else if (!(pageOrigin.object == serverOrigin.object)) {
          // Same attribute, different object: the layout still fits but the cell shows another
          // object. Whether the options ask for this cell is noted separately, because the final
          // answer depends on it.
          objectsDiffer = true;
          if (!isUpdateRequested(pageCell, options)) {
            dtpLogMessage(DTP_SRC, kLogInfo,
                          "Table row/cell/objects differ (Table type %ls page %d) row %d/cell %d, %ls != %ls",
                          type.c_str(), page, int(r), int(c), pageOrigin.object.toString().c_str(),
                          serverOrigin.object.toString().c_str());
            unrequestedObjectDiffers = true;
          }
        } else if (isFreeText(pageOrigin)) {
          // Reached only when attribute and object agree on both sides, so the server origin has
          // neither one here.
          freeTextSeen = true;
          freeTextRequested = isUpdateRequested(pageCell, options);
        }
      }
    }
  }

  // A structural difference outranks differing objects, which are then not reported in the result.
  if (result == kStructureDiffers)
    return freeTextSeen && freeTextRequested ? kStructureDiffersFreeText : kStructureDiffers;
  if (!objectsDiffer) return kStructureMatches;
  // Say the page has object A and the server object B in a requested cell. With strictObjects the
  // answer is kObjectsDiffer; without it the tables still match, provided no unrequested cell
  // differs and no unrequested free text was seen.
  if (strictObjects || unrequestedObjectDiffers) return kObjectsDiffer;
  return freeTextSeen && !freeTextRequested ? kObjectsDiffer : kStructureMatches;
}

bool dtpPageItemTable::setUpdateStructureMatch(const dtpTable& serverTable, dtpFrameUpdateItem& item) {
  const dtpUpdateOptions everything(true, true, true, 0, 0);
  dtpTable pageTable;
  // Stays -1 in the log messages if the page cannot be determined.
  int page = -1;
  // Strict comparison, so a cell that moved to another object counts as a mismatch here even
  // though its update is requested.
  const int compared = compareTableToPage(serverTable, everything, pageTable, page, true, &item);
  // Nothing requested means no cell was compared and counts as a match, which is plausible only if
  // the stored value equals the server's. The assertion reports the contrary case, but the result
  // stays a match.
  if (compared == kNothingRequested && item.placedValue != serverTable.toXML())
    dtpSoftwareAssert(DTP_SRC, "Structure match but values differ");
  item.structureMatch = compared == kNothingRequested || compared == kStructureMatches;
  return item.structureMatch;
}

bool dtpPageItemTable::compareFrameUpdateDataWithDB(dtpFrameUpdateData& updateData, dtpFrameUpdateItem& item,
                                                    const dtpObjectDetail& objectDetail, bool withConversions) {
  if (!tableHelper) return true;
  std::unique_ptr<dtpTableRef> ref = createTableRef();
  dtpTable serverTable;
  bool ok = true;
  if (ref->name == dtpTableRef::getTagName() && !ref->getAttribID().isEmpty() &&
      !withConversions) {
    std::unique_ptr<dtpPageItemText> text = createTemporaryTextItem(nullptr);
    // The temporary text item gives the reference the table's own text to work with while
    // serverTable is being filled.
    ref->getValueForRef(serverTable, text.get());
    if (serverTable.usesMountPlugin()) {
      for (const dtpPageItemIDData& frameID : text->getPageItemDataList()) {
        std::unique_ptr<dtpPageItem> frame = inZOLTPageFactory::createPageItemFromID(frameID);
        auto* frameText = dynamic_cast<dtpPageItemText*>(frame.get());
        if (!frameText) continue;
        for (const std::unique_ptr<dtpPageItemTable>& part : ref->findTablePageItems(frameText, false, 1)) {
          // This leaves the inner loop only, but ok stays false, so parts in later frames are not
          // compared either. That also keeps structureMatch at the failed part's result, which a
          // later match would overwrite.
          if (!ok) break;
          // Each part is held against the table mounted for that part, not against the whole
          // server table.
          ok = part->setUpdateStructureMatch(dtpTableRef::processMountedTableForItem(*ref, part.get(), false, nullptr),
                                             item);
        }
      }
    }
  } else if (item.kind == dtpFrameUpdateItem::kAttribute) {
    for (std::unique_ptr<dtpPageItemText> cell(tableHelper->firstItem()); cell;
         cell.reset(tableHelper->nextItem())) {
      dtpPageItemTextHelper* cellText = cell->getTextHelper();
      if (!cellText) continue;
      int64_t start = 0;
      int64_t end = 0;
      int64_t last = 0;
      cellText->getTextRange(start, end, last);
      // Overlap test with exclusive ends. For a cell from 100 to 140, an item at 120 to 130
      // matches, while one starting at 140 belongs to a later cell. The first overlapping cell
      // gives the final answer.
      if (item.start < last && start < item.end)
        return cell->compareFrameUpdateDataWithDB(updateData, item, objectDetail, withConversions);
    }
  }
  // Plug-in tables were compared part by part above; comparing them again as a whole would
  // overwrite that verdict.
  if (!serverTable.usesMountPlugin()) ok = setUpdateStructureMatch(serverTable, item);
  item.databaseValue = serverTable.toXML();
  // True needs both a matching structure and identical XML. With structureMatch set and a false
  // answer, the layout fits and the difference lies in the values.
  return ok && item.databaseValue == item.placedValue;
}
