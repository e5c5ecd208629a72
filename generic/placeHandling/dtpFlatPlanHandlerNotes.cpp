/*
 * Writes text into the destination document for a flat plan, as markers inside planned cells and
 * as notes. A marker goes into a copy of a page template item when a template is open, otherwise
 * into a new text frame for each version's layer. Plan notes start from the planned page: its note
 * cells are walked and each is mounted as a frame of its own. The place data carries the position
 * through each mount and collects the reference of what was placed. That reference has to be added
 * before the frames are marked, because marking is handed the same place data.
 */
#include "dtpCachedDoc.h"
#include "dtpDocument.h"
#include "dtpFlatPlanHandler.h"
#include "dtpLogFunctions.h"
#include "dtpPageItem.h"
#include "dtpPageItemHelper.h"
#include "dtpPageItemText.h"
#include "dtpPageItemTextHelper.h"
#include "dtpDocumentFunctions.h"
#include "dtpVersionInterface.h"
#include "dtpZOLTAppDataHolder.h"
#include "inZOLTPageFactory.h"

// Part of the flat-plan handler: its entries report under the handler's source file.
#undef DTP_SRC
// Expands to three arguments, so it fills the first three parameters of each log call.
#define DTP_SRC "generic/placeHandling/dtpFlatPlanHandler.cpp", __LINE__, __func__

namespace {

constexpr int32_t kCellTextType = 5;
// Used for both width and height, so a note starts out square: at x 100 its right edge is 250.
constexpr double kNoteSize = 150;
// The flat-plan handler's own category.
const char* const kNotesCategory = "dtpFlatPlanHandler";

void traceNotes(const char* name) { dtpLogCategoryMessage(DTP_SRC, kLogFinest, "trace", "%s", name); }

// Appends the text to the frame's story.
bool appendText(dtpPageItem& frame, const std::wstring& text) {
  dtpPageItemTextHelper* helper = frame.getTextHelper();
  // Items without a text helper cannot take text; the caller sees false.
  if (!helper) return false;
  int64_t start = 0, end = 0, storyEnd = 0;
  helper->getTextRange(start, end, storyEnd);
  // The text goes in at the end of the reported range, so text already in that range stays in
  // front of it.
  return helper->insertText(text, end, true);
}

// Adds the place data's versions to the item's link data when it lacks some.
void addVersions(dtpPageItem& item, const dtpPlaceData& placeData) {
  dtpZOLTPageItemDataHolder data(item.getZOLTPageItemData());
  // The holder is a local object, so added versions reach the item only through this write. It is
  // left out when nothing was added.
  if (dtpPageItem::addPlaceVersions(data, placeData)) item.setZOLTPageItemData(data);
}

}  // namespace

// With a page template the first fitting location decides, and false is answered when there is
// none, when nothing was copied or when a copy did not take the text. Without a template the frame
// is built from the cell's own size and the layer comes from each version.
bool dtpFlatPlanHandler::mountTextMarker(const std::wstring& text, const std::vector<dtpVersionDetail>& versions,
                                         dtpPlaceData& placeData) {
  traceNotes("dtpFlatPlanHandler::mountTextMarker");
  if (fPageTemplate) {
    dtpDocumentHelper* templateHelper = fPageTemplate->getDocumentHelper();
    if (fDescription.children.empty()) return false;
    const dtpPageTemplateNode* location = nullptr;
    for (const dtpPageTemplateNode& child : fDescription.children) {
      if (child.kind != dtpPageTemplateNode::kContainer ||
          (child.containerType != kTextLocation && child.containerType != kObjectLocation))
        continue;
      // Touching edges count as a hit. A location at x 10 with width 50 reaches 60, so a cell
      // whose left is 60 still matches and one at 61 does not. The first hit in the children's
      // order wins.
      if (placeData.getCellRight() >= child.x && placeData.getCellLeft() <= child.x + child.width &&
          placeData.getCellBottom() >= child.y && placeData.getCellTop() <= child.y + child.height) {
        location = &child;
        break;
      }
    }
    if (!location) return false;
    std::unique_ptr<dtpPageItem> item = inZOLTPageFactory::createPageItemFromID(location->pageItemID);
    // The layers come from the place data's version IDs; the versions argument is used in this
    // branch only for marking.
    const std::vector<dtpVersionDetail> mapped =
        dtpVersionInterface::getInstance().getMapping(placeData.getVersionIDs());
    const dtpLayerMap layerMap = buildLayerMap(mapped, {});
    double templateRect[4] = {0, 0, 0, 0};
    templateHelper->getPageNCoordinates(templateHelper->getPageNumber(item->getPageItemHelper()->getPageIndex()),
                                        templateRect);
    dtpPagePlaceData column;
    fDestination->getColumnData(dtpDocPoint{placeData.getX(), placeData.getY()}, column, false);
    std::vector<dtpPageItem*> copies;
    // The vertical offset is 0, and horizontally the item moves by the distance between the two
    // left edges: a template page at 0 and a column at 600 give 600.
    templateHelper->copyToDestination(static_cast<int32_t>(column.pageIndex), {item.get()}, fDestHelper, layerMap,
                                      copies, 0, column.left - templateRect[0]);
    if (copies.empty()) return false;
    // Recorded only once a copy exists, so the early returns above leave the place data without
    // this entry.
    placeData.addAttribPlace(dtpZOLTObjectRef::createCellTextObjectRef(text), dtpAttribID(), kCellTextType);
    bool result = true;
    for (dtpPageItem* copy : copies) {
      // A copy without text gets no versions and no text, but it stays in the list that is marked
      // below.
      if (!copy || !copy->getTextHelper()) continue;
      addVersions(*copy, placeData);
      if (!appendText(*copy, text)) result = false;
    }
    fDestination->markPlacedItems(placeData, copies, versions);
    // The copies come back as raw pointers owned here, and marking still needs them, so they are
    // freed last.
    for (dtpPageItem* copy : copies) delete copy;
    return result;
  }

  // Added once before the loop, so the frames of several versions share a single entry.
  placeData.addAttribPlace(dtpZOLTObjectRef::createCellTextObjectRef(text), dtpAttribID(), kCellTextType);
  // The cell edges are in millimetres and the frame is set in points: a cell 25.4 mm wide gives 72
  // points.
  const double width = fDestHelper->convertMillimetresToPoints(placeData.getCellRight() - placeData.getCellLeft());
  const double height = fDestHelper->convertMillimetresToPoints(placeData.getCellBottom() - placeData.getCellTop());
  bool result = false;
  for (const dtpVersionDetail& version : versions) {
    std::wstring layer = getOwnDocumentLayer(version);
    // Only a lone version may fall back to another layer, the first in the set's sort order. With
    // several versions, one without a layer is skipped below.
    if (layer.empty() && versions.size() == 1) {
      const std::set<std::wstring> layers = fDestHelper->getLayers(false);
      if (!layers.empty()) layer = *layers.begin();
    }
    if (layer.empty() || !fDestination->canCreateOnLayer(layer, true)) {
      dtpLogCategoryMessage(DTP_SRC, kLogWarning, kNotesCategory,
                            "Cannot add text marker for version %ls, on layer %ls\n", version.versionObjectID.c_str(),
                            layer.c_str());
      continue;
    }
    std::unique_ptr<dtpPageItemTextNew> frame = inZOLTPageFactory::createPageItemTextNew();
    const dtpDocPoint topLeft{placeData.getX(), placeData.getY()};
    // Location, layer and document are all set before create(), which takes no arguments and has
    // to find them on the frame.
    frame->setLocation(topLeft, topLeft.x + width, topLeft.y + height);
    frame->setLayer(layer, true);
    frame->setDocument(fDestination);
    if (!frame->create()) continue;
    addVersions(*frame, placeData);
    result = appendText(*frame, text);
    fDestination->markPlacedItems(placeData, {frame.get()}, versions);
  }
  return result;
}

// Gives up without a message when the layer refuses new items or the frame cannot be created; the
// place data is then unchanged. On success the mount position may have moved down, so a caller
// that goes on using the place data continues below the note.
void dtpFlatPlanHandler::mountNote(const std::wstring& text, const dtpZOLTObjectRef& noteRef, dtpPlaceData& placeData,
                                   const std::vector<dtpVersionDetail>& versions, const std::wstring& layerName,
                                   int32_t noteState, const std::wstring& cellID) {
  traceNotes("dtpFlatPlanHandler::mountNote");
  if (!fDestination->canCreateOnLayer(layerName, true)) return;
  std::unique_ptr<dtpPageItemTextNew> frame = inZOLTPageFactory::createPageItemTextNew();
  frame->setDocument(fDestination);
  frame->setLayer(layerName, true);
  const dtpDocPoint topLeft{placeData.getX(), placeData.getY()};
  frame->setLocation(topLeft, topLeft.x + kNoteSize, topLeft.y + kNoteSize);
  if (!frame->create()) return;
  appendText(*frame, text);
  // State 2 gets the swatch at 50, every other state at 100.
  if (dtpPageItemHelper* helper = frame->getPageItemHelper()) helper->applySwatch(fAppData->NC, noteState == 2 ? 50 : 100);
  placeData.addObjectPlace(noteRef);
  fDestination->markPlacedItems(placeData, {frame.get()}, versions);

  // Read after marking, so the write further down does not put back data from before it.
  dtpZOLTPageItemDataHolder data(frame->getZOLTPageItemData());
  // State 0 leaves both fields alone. A filled NID is what makes
  // dtpLayoutPlaceHandler::isItemToProcess leave a note out of a layout pickup.
  if (noteState != 0) {
    data.SR = noteState;
    data.NID = cellID;
  }
  data.FH = true;
  frame->setZOLTPageItemData(data);
  if (dtpPageItemTextHelper* textHelper = frame->getTextHelper()) textHelper->setIgnoreTextWrap();

  dtpPagePlaceData column;
  if (fDestination->getColumnData(topLeft, column, false))
    frame->adjust(nullptr, column.bottom);
  else
    dtpLogCategoryMessage(DTP_SRC, kLogError, kNotesCategory, "Failed to get page info for note location");
  // The cell's offer note comes next at the place position: left there, it
  // would lie over this note and hide its text. It goes below the note, as
  // below any placement.
  double left = 0, top = 0, right = 0, bottom = 0;
  // Measured after adjust, so the final height counts. The position only ever moves down: a note
  // placed at y 100 that ends at 250 moves it to 250.
  if (frame->getBounds(left, top, right, bottom, false, false) && bottom > placeData.getY())
    placeData.setMountPosition(placeData.getX(), bottom);
}

// False means that the planned page gave no usable page number. A note that could not be created
// does not change the answer.
bool dtpFlatPlanHandler::mountPlanNotes(const dtpObjectDetail& plannedPage, const std::wstring& layerName) {
  traceNotes("dtpFlatPlanHandler::mountPlanNotes");
  double location[2] = {0, 0};
  MountPagePrep prep(fDestination, plannedPage, location);
  if (prep.pageNumber < 0) return false;
  // Only the description matters here; the document is not kept.
  openPageTemplate(prep);
  const std::vector<dtpPageCell>& cells = plannedPage.pagePlan.cells;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    const dtpPageCell& cell = cells[i];
    if (cell.mode != kNoteCell) continue;
    // Built anew for each cell, so the position mountNote moves has no effect on the next note.
    dtpPlaceData placeData = buildCellPlaceData(plannedPage, i, location);
    // Cells with a note status are passed over while EDN is set; the others are mounted either
    // way.
    if (cell.noteStatus && fAppData->EDN) continue;
    // No versions are handed over, so these notes are marked without any. The state is 2 with a
    // note status and 1 without, never 0, so each note stores its cell ID.
    mountNote(cell.text, dtpZOLTObjectRef::createPlanNoteObjectRef(cell.text), placeData, {}, layerName,
              cell.noteStatus ? 2 : 1, cell.cellID);
  }
  return true;
}

// A file compiled after this one in the same batch reports under its own name.
#undef DTP_SRC
#define DTP_SRC __FILE__, __LINE__, __func__
