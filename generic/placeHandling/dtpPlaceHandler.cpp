/*
 * Walks the columns of the destination pages for the concrete handlers and keeps place position,
 * column list and column index in step. getColumnAtPosition picks the starting column,
 * getNextActiveColumnData moves down or across from it, and getNextColumnData fetches a further
 * page when the columns run out. The position itself lives in the shared place data, so a move
 * made here is seen by whoever else holds that object. Version mapping goes to the live adaptor
 * when there is one, otherwise to the version interface.
 */
#include "dtpPlaceHandler.h"

#include <memory>

#include "dtpDocument.h"
#include "dtpLogFunctions.h"
#include "dtpObjectRetrievalInterface.h"
#include "dtpPageItem.h"
#include "dtpPlaceData.h"
#include "dtpQueryHolder.h"
#include "dtpTemplateItem.h"
#include "dtpVersionInterface.h"

namespace {

constexpr const char* kBalancing = "columnBalancing";
// The column walk gives up after this many passes.
constexpr int kMaxPasses = 100;

dtpPlaceHandler::PlaceAdaptor* gCurrentAdaptor = nullptr;

void trace(const char* name) { dtpLogCategoryMessage(DTP_SRC, kLogFinest, "trace", "%s", name); }

// Each item's add and leave calls bracket the walk of its children, so the holder still has the
// parent's data while the children add theirs. A node without a page item adds nothing, but its
// children are still visited.
void walkQueryScopes(const std::vector<dtpTemplateItem*>& nodes, dtpQueryHolder& holder) {
  for (dtpTemplateItem* node : nodes) {
    dtpPageItem* item = node->getPageItem();
    if (item) item->addPageItemDataTo(holder);
    walkQueryScopes(node->getChildren(), holder);
    if (item) item->leavePageItemData(holder);
  }
}

}  // namespace

dtpPlaceHandler::PlaceAdaptor* dtpPlaceHandler::getCurrentAdaptor() { return gCurrentAdaptor; }
void dtpPlaceHandler::setCurrentAdaptor(PlaceAdaptor* adaptor) { gCurrentAdaptor = adaptor; }

double dtpPlaceHandler::PlacePosition::x() const { return fPlaceData->getX(); }
double dtpPlaceHandler::PlacePosition::y() const { return fPlaceData->getY(); }
void dtpPlaceHandler::PlacePosition::setX(double x) { fPlaceData->setX(x); }
void dtpPlaceHandler::PlacePosition::setY(double y) { fPlaceData->setY(y); }
void dtpPlaceHandler::PlacePosition::set(double x, double y) { fPlaceData->setMountPosition(x, y); }

// placeData is read in the initialisers and must not be null; destDoc may be, and then fDestHelper
// is null too.
dtpPlaceHandler::dtpPlaceHandler(dtpDocument* templateDoc, dtpDocument* destDoc, dtpPlaceData* placeData)
    : fPlacePosition(placeData),
      fSnapToColumn(placeData->getSnapToColumn()),
      fUseFreeSpace(placeData->getUseFreeSpace()),
      fTemplateDoc(templateDoc),
      fDestDoc(destDoc),
      fDestHelper(destDoc ? destDoc->getDocumentHelper() : nullptr),
      fPlaceData(placeData) {}

dtpPlaceHandler::~dtpPlaceHandler() {
  trace("dtpPlaceHandler::~dtpPlaceHandler");
  // The empty tree adds no item queries, so only what the holder takes from the place data is
  // fetched. The place data must therefore outlive the handler.
  prefetchForItems({});
}

bool dtpPlaceHandler::getNextColumnData() {
  trace("dtpPlaceHandler::getNextColumnData");
  dtpPlaceData::ColumnBalanceState& balance = fPlaceData->getColumnBalanceState();
  // Has to happen before the call below overwrites fPagePlaceData with the next page.
  if (balance.balanceMode == 3) fPlaceData->setCurrentBalancePagePlaceData(fPagePlaceData);

  bool pageCreated = false;
  const bool found = fDestDoc && fDestDoc->getNextColumnData(fPagePlaceData, fUseFreeSpace, {}, pageCreated);
  if (found) {
    // Pages are counted from the first balance page: with first page 4 and page index 6 the result
    // is 2, and a current value of 1 is raised to 2. The value is never lowered here.
    const int64_t balancePage = fPagePlaceData.pageIndex - balance.firstBalancePageNumber;
    if (balance.currentBalancePage < balancePage) {
      fPlaceData->setCurrentBalancePage(static_cast<int32_t>(balancePage));
      dtpLogCategoryMessage(DTP_SRC, kLogDebug, kBalancing,
                            "dtpPlaceHandler::getNextColumnData Increment current balance page");
    }
  }
  if (balance.balancingActive && balance.balanceMode == 3 &&
      balance.currentBalancePage == balance.pageToBalanceFrom) {
    for (dtpPagePlaceData::Column& column : fPagePlaceData.columns) column.bottom = balance.balancedBottom;
  }
  return found;
}

// Each pass first tries the current column, then steps right, then fetches a page. With a column
// from 50 to 700, an occupied stretch from 100 to 300 and y at 150, y becomes 300; 400 is left, so
// the walk ends there with true.
bool dtpPlaceHandler::getNextActiveColumnData(bool nextYFlag, bool addPage, double y, double nextY) {
  trace("dtpPlaceHandler::getNextActiveColumnData");
  std::vector<dtpPagePlaceData::Column>& columns = fPagePlaceData.columns;
  auto currentExists = [&] {
    return fCurrentColumn >= 0 && static_cast<std::size_t>(fCurrentColumn) < columns.size();
  };
  for (int pass = 1; pass < kMaxPasses; ++pass) {
    if (currentExists()) {
      const dtpPagePlaceData::Column& column = columns[static_cast<std::size_t>(fCurrentColumn)];
      // The last stretch holding y decides, so nested stretches end at the later one.
      for (auto it = column.intervals.rbegin(); it != column.intervals.rend(); ++it) {
        // The tolerance makes a y lying on either edge of a stretch count as inside it, despite
        // rounding.
        if (it->top < y + 0.00001 && it->bottom + 0.00001 > y) {
          y = it->bottom;
          break;
        }
      }
      fPlacePosition.setY(y);
      if (column.bottom - fPlacePosition.y() > 0.001) return true;
    }

    // Reached when the column is full or the index names no column; an index of -1 moves on to
    // column 0.
    ++fCurrentColumn;
    if (currentExists()) {
      const dtpPagePlaceData::Column& column = columns[static_cast<std::size_t>(fCurrentColumn)];
      // nextY replaces the column top for each further column of the same page.
      y = nextYFlag ? nextY : column.top;
      fPlacePosition.set(column.left, y);
    } else {
      if (!addPage) return false;
      // A missing page ends in the code below the loop, not in a return of false.
      if (!getNextColumnData()) break;
      fCurrentColumn = 0;
      fPlaceData->getPageColumnModel() = fPagePlaceData;
      // nextY was meant for the page just left, so columns of the new page start at their own top.
      nextYFlag = false;
      if (!columns.empty()) {
        y = columns.front().top;
        fPlacePosition.set(columns.front().left, y);
      }
    }
    if (fDestHelper && currentExists())
      fDestHelper->columnHook(columns[static_cast<std::size_t>(fCurrentColumn)],
                              static_cast<int32_t>(fPagePlaceData.pageIndex));
  }
  // Both the pass limit and a missing next page end here. Since the result is true, a caller has
  // to look for column -1 before using the position.
  dtpLogErrorAlert(DTP_SRC, "took > 100 loops....  Something is wrong here.\n");
  fCurrentColumn = -1;
  return true;
}

std::vector<dtpVersionDetail> dtpPlaceHandler::getVersionMapping() {
  trace("dtpPlaceHandler::getVersionMapping");
  if (PlaceAdaptor* adaptor = getCurrentAdaptor()) return adaptor->getVersionMapping(*fPlaceData, fTemplateDoc);
  return dtpVersionInterface::getInstance().getMapping(fPlaceData->getVersionIDs());
}

std::vector<dtpVersionDetail> dtpPlaceHandler::getVersionMapping(const std::vector<std::wstring>& versionIDs,
                                                                 dtpDocument* document) {
  trace("dtpPlaceHandler::getVersionMapping");
  if (PlaceAdaptor* adaptor = getCurrentAdaptor()) {
    // The adaptor takes place data instead of a list of IDs, so the IDs travel in a temporary that
    // lives for this call only.
    dtpPlaceData request;
    for (const std::wstring& id : versionIDs) request.addVersionID(id);
    return adaptor->getVersionMapping(request, document);
  }
  return dtpVersionInterface::getInstance().getMapping(versionIDs);
}

bool dtpPlaceHandler::checkLayerVersionMatch(const std::vector<dtpVersionDetail>& versions) {
  trace("dtpPlaceHandler::checkLayerVersionMatch");
  // Having no version is alerted but does not count as a mismatch.
  if (versions.empty()) {
    dtpErrorAlert(DTP_SRC, "0xa7a00kZOLTNoVersionMountedKey");
    return false;
  }
  const dtpLayerVersionMap mounted = fDestDoc ? fDestDoc->getMountedLayerVersionData() : dtpLayerVersionMap();
  bool mismatch = false;
  auto check = [&](const std::wstring& layer, const std::wstring& version) {
    const auto found = mounted.find(layer);
    if (found == mounted.end() || found->second.versionID.empty() || found->second.versionID == version) return;
    dtpLogErrorAlert(DTP_SRC,
                     "Mounting version \"%ls\" on layer \"%ls\" would cause a mismatch. Version \"%ls\" is already "
                     "mounted on this layer",
                     version.c_str(), layer.c_str(), found->second.versionID.c_str());
    mismatch = true;
  };
  // A lone version without mappings applies to every template layer, and each layer is looked up
  // in the destination under its own name.
  if (versions.size() == 1 && versions.front().mappings.empty()) {
    dtpDocumentHelper* templateHelper = fTemplateDoc ? fTemplateDoc->getDocumentHelper() : nullptr;
    if (templateHelper)
      for (const std::wstring& layer : templateHelper->getLayers(false)) check(layer, versions.front().versionObjectID);
  } else {
    for (const dtpVersionDetail& version : versions)
      for (const auto& [templateLayer, mapping] : version.mappings) check(mapping.documentLayer, mapping.ownerVersionID);
  }
  return mismatch;
}

bool dtpPlaceHandler::getColumnAtPosition() {
  trace("dtpPlaceHandler::getColumnAtPosition");
  // Cleared first, so a failed lookup leaves no columns of an earlier page behind.
  fPagePlaceData.clearColumns();
  if (!fDestHelper || !fTemplateDoc || !fTemplateDoc->getDocumentHelper()) return false;
  if (!fDestDoc->getColumnData(dtpDocPoint{fPlacePosition.x(), fPlacePosition.y()}, fPagePlaceData, fUseFreeSpace))
    return false;
  fCurrentColumn = -1;
  for (std::size_t i = 0; i < fPagePlaceData.columns.size(); ++i) {
    const dtpPagePlaceData::Column& column = fPagePlaceData.columns[i];
    // Takes the first column that does not end left of x, so a position in a gutter goes to the
    // column on its right. With columns 50 to 250 and 270 to 470, x at 260 gives index 1 and snaps
    // to 270; x at 500 finds none, and the index stays -1.
    if (column.right < fPlacePosition.x()) continue;
    fCurrentColumn = static_cast<int64_t>(i);
    if (fSnapToColumn) fPlacePosition.setX(column.left);
    break;
  }
  return fCurrentColumn >= 0;
}

void dtpPlaceHandler::addUsedSpace(dtpPageItem* item) { fPagePlaceData.addItemSpace(item); }

void dtpPlaceHandler::setPlaceY(double y) { fPlacePosition.setY(y); }

void dtpPlaceHandler::deleteTemplateItems(std::vector<dtpTemplateItem*>& items) {
  while (!items.empty()) {
    delete items.back();
    items.pop_back();
  }
}

void dtpPlaceHandler::prefetchForItems(const std::vector<dtpTemplateItem*>& tree) {
  trace("dtpPlaceHandler::prefetchForItems");
  dtpQueryHolder holder(*fPlaceData);
  walkQueryScopes(tree, holder);
  dtpObjectRetrievalInterface::getInstance().prefetchData(holder.getQueries(), true);
}

void dtpPlaceHandler::deletePageItems(const std::set<dtpPageItem*>& items) {
  trace("dtpPlaceHandler::deletePageItems");
  for (dtpPageItem* item : items) item->destroy();
}
