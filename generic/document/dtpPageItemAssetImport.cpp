// Placing and relinking the assets of an asset frame from the server.

#include "dtpAssetDetail.h"
#include "dtpDBInterface.h"
#include "dtpLogFunctions.h"
#include "dtpObjectRetrievalInterface.h"
#include "dtpPageItemAsset.h"
#include "dtpPageItemAssetHelper.h"
#include "dtpRelinkAssetHandler.h"
#include "dtpUpdateCounts.h"
#include "dtpZOLTPageItemDataHolder.h"

namespace {
const dtpAttribID& assetContent() {
  static const dtpAttribID content = dtpAttribID::assetContent(dtpAttribID::SourceRefID());
  return content;
}

void logDataSourceIsContent(const dtpAttribID& attribute) {
  dtpLogMessage(DTP_SRC, kLogInfo,
                "Asset frame has the Data Source and the Asset Content set to %ls. This is an invalid setting. "
                "Resetting the Asset Content.",
                attribute.getID().c_str());
}
}  // namespace

// For an asset object the whole answer is taken. Otherwise the reference type must match, and a
// price number other than 0 also picks one position, counted from 1 over the whole answer and not
// over the matches. With types X, Y, X and attribute X, number 3 selects the last entry, while
// number 2 selects nothing because Y stands there.
std::vector<dtpAssetDetail> dtpPageItemAsset::selectAssets(const std::vector<dtpAssetDetail>& details,
                                                           const dtpAttribID& attribute, bool isAssetObject) {
  if (isAssetObject) return details;
  std::vector<dtpAssetDetail> selected;
  const int nth = attribute.getPriceNumber();
  for (std::size_t i = 0; i < details.size(); ++i) {
    if (nth != 0 && std::size_t(nth) != i + 1) continue;
    if (details[i].referenceType.getID() == attribute.getID()) selected.push_back(details[i]);
  }
  return selected;
}

dtpZOLTPageItemDataHolder dtpPageItemAsset::getTemplateSectionChildPageItemDataHolder(
    const dtpZOLTPageItemDataHolder& data) {
  dtpZOLTPageItemDataHolder child(data);
  // The child names no object of its own, because the parent record registered with it supplies
  // the object.
  child.O = dtpZOLTObjectRef();
  if (child.A.getID() == child.A.getSourceRefID().getID()) {
    logDataSourceIsContent(child.A);
    child.A = assetContent();
  } else {
    child.A = child.A.withoutSourceRef();
  }
  return child;
}

// Returns the number of assets selected for mounting, 0 when there is nothing to show, and -1
// without helpers or when mounting fails. Callers test for >= 0, so an empty frame counts as
// success.
int dtpPageItemAsset::importAssetData(bool clearFirst, bool reimport, bool applySize, int mode) {
  if (!helper || !assetHelper) return -1;
  dtpZOLTPageItemDataHolder data(getZOLTPageItemData());
  if (data.O.isEmpty() && data.A.getID().empty()) return 0;
  // Mode 2 only hands the record to the helper; the server is not asked and the images stay as
  // they are.
  if (mode == 2) {
    assetHelper->setZOLTPageItemData(data);
    return 0;
  }

  dtpAttribID query;
  const dtpAttribID::SourceRefID& source = data.A.getSourceRefID();
  if (data.A.getID() == source.getID()) {
    logDataSourceIsContent(data.A);
    query = assetContent();
  } else if (data.A.getID() != assetContent().getID() || source.getID().empty() || data.PO.isEmpty()) {
    query = data.A;
    query.dropPseudoChildrenSourceRef();
  } else {
    // Reached for the asset content of a section frame whose parent object is known: the source
    // reference is dropped from the query. In the branch above it is kept, apart from pseudo
    // children.
    query = data.A.withoutSourceRef();
  }
  dtpZOLTObjectRef assetObject = data.O;
  // A frame linked to an object without an attribute asks for asset content, with RO as the asset
  // object; data.O still goes along as the object.
  if (data.A.getID().empty()) {
    query = assetContent();
    assetObject = data.RO;
  }

  const std::vector<dtpAssetDetail> answer = dtpObjectRetrievalInterface::getInstance().getAssetDetail(
      data.getContextID(), data.getWorkspaceID(), data.O, query, assetObject, data.getVersionID());
  // The selection compares with the frame's own attribute, not with the query derived from it.
  const std::vector<dtpAssetDetail> selected =
      selectAssets(answer, data.A, dtpDBInterface::getObjectKind(data.O) == 2);

  // Clearing waits until the answer is there, so the old images stay in place during retrieval.
  if (clearFirst) assetHelper->clear();
  if (selected.empty()) {
    // clear() stands first so that it runs even when clearFirst is false: an empty selection
    // empties the frame either way. The update is counted if clear() reports true or clearing was
    // requested.
    if (assetHelper->clear() || clearFirst)
      dtpUpdateCounts::getInstance().incrementCount(dtpUpdateCounts::kAssetUpdate);
    return 0;
  }
  const bool mounted = assetHelper->mountAssets(selected, data, helper, reimport, applySize);
  // The record is passed on after mounting, whether or not mounting succeeded.
  assetHelper->setZOLTPageItemData(data);
  return mounted ? int(selected.size()) : -1;
}

// With onlyMissing false every linked asset is requested again without looking at its file.
void dtpPageItemAsset::resetAssetPath(bool onlyMissing) {
  if (!helper || !assetHelper) return;
  const dtpZOLTPageItemDataHolder data(getZOLTPageItemData());
  if (data.O.isEmpty() && data.A.getID().empty()) return;

  const std::vector<dtpAssetDetail> linked = assetHelper->getBasicAssetDetails(onlyMissing);
  if (onlyMissing) {
    // The helper reports every linked file with whether it exists; one file
    // missing relinks all of the frame's.
    bool missing = false;
    for (const dtpAssetDetail& detail : linked) {
      if (detail.reservedFlag) continue;
      dtpLogMessage(DTP_SRC, kLogInfo, "Image %ls not found. Relinking.", detail.reservedText.c_str());
      missing = true;
    }
    if (!missing) return;
  }

  dtpObjectRetrievalInterface& service = dtpObjectRetrievalInterface::getInstance();
  std::vector<dtpObjectDetailRequest> requests;
  for (const dtpAssetDetail& detail : linked) {
    dtpObjectDetailRequest request(data.getWorkspaceID(), data.getContextID(), detail.assetRef, data.getContextID(),
                                   data.getVersionID(), std::wstring());
    request.getSelector().assetForm = service.getAssetForm();
    request.getSelector().allAssets = true;
    requests.push_back(std::move(request));
  }
  std::vector<dtpAssetDetail> current;
  for (const dtpObjectDetail& answer : service.getObjectDetailList(requests)) {
    for (const dtpAssetDetail& asset : answer.assets) {
      // Each asset is announced to the relink handler before the helper resets the paths.
      dtpRelinkAssetHandler::getInstance().addAssetToRelink(asset.assetRef);
      current.push_back(asset);
    }
  }
  assetHelper->resetAssetPath(current);
}
