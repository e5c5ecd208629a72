#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "dtpDocument.h"
#include "dtpLogFunctions.h"
#include "dtpObjectDetailRequest.h"
#include "dtpPageItemIterator.h"
#include "inZOLTHostGlue.h"

// Opening server documents and importing plan notes wait for the retrieval
// and plan services they need; until then they do nothing.

void dtpDocument::openDBDocument(const dtpZOLTObjectRef& /*reference*/, const dtpContextID& /*contextID*/) {}

void dtpDocument::openDocumentOfObject(const dtpObjectDetailRequest& /*request*/) {}

void dtpDocument::importNotes() {}

void dtpDocument::copyToDestination(dtpDocument& destination, int32_t destPageIndex,
                                    const std::set<dtpPageItem*>& items, const std::vector<dtpVersionDetail>& versions,
                                    const dtpLayerMap& layerMap, double verticalOffset, double horizontalOffset,
                                    std::vector<dtpPageItem*>& out) {
  if (!fHelper) return;
  std::vector<dtpPageItem*> copies;
  fHelper->copyToDestination(destPageIndex, items, destination.getDocumentHelper(), layerMap, copies, verticalOffset,
                             horizontalOffset);
  enum Decision { kAccept = 0, kReject = 1 };
  std::map<std::wstring, int> decisions;  // mounted version -> decision, one question per version
  for (dtpPageItem* item : copies) {
    if (!item) continue;
    dtpLayerVersionMap data;
    item->getMountedLayerVersionData(data);
    if (data.empty()) {
      out.push_back(item);
      continue;
    }
    const std::wstring layer = data.begin()->first;
    const std::wstring mounted = data.begin()->second.versionID;
    const dtpVersionDetail target = findVersionDetail(versions, layer);
    auto decision = decisions.find(mounted);
    if (decision == decisions.end()) {
      const std::wstring message = translateString("0xa7a00kZOLTDifferentVersionOnLayer1Key") + L" " + mounted + L" " +
                                   translateString("0xa7a00kZOLTDifferentVersionOnLayer2Key") + L" " + layer + L" " +
                                   translateString("0xa7a00kZOLTDifferentVersionOnLayer3Key") + L" " +
                                   target.versionObjectID + L" " +
                                   translateString("0xa7a00kZOLTDifferentVersionOnLayer4DKey");
      int answer = kReject;
      if (dtpAskOkCancelWithDetail(DTP_SRC, "", message)) {
        dtpLogMessage(DTP_SRC, kLogError, "Found layer version mismatch on layer(%ls) mapping to version(%ls)",
                      layer.c_str(), target.versionObjectID.c_str());
        answer = kAccept;
      }
      decision = decisions.emplace(mounted, answer).first;
    }
    if (decision->second == kAccept) {
      dtpLayerVersion& own = data[item->getLayerName()];
      own.versionID = target.versionObjectID;
      own.versionContextID = target.contextID;
      own.workspaceID = target.workspaceID;
      item->layerAction(data, false, false, 1, false);
      out.push_back(item);
    } else {
      item->destroy();
      delete item;
    }
  }
}

void dtpDocument::getTemplateSizes(dtpZOLTDocDataHolder& record) {
  record = getZOLTDocData();
  bool any = false;
  double left = 0, top = 0, right = 0, bottom = 0;
  forEachPageItem(dtpPageItemIteratorFilter(1, 1, 1, 0, 0, 0, 1, 0, 0, 0),
                  [&](dtpPageItem& item, const dtpPageItemIterator&) {
                    double l = 0, t = 0, r = 0, b = 0;
                    if (!item.getBounds(l, t, r, b, true, false)) return;
                    if (!any) {
                      left = l, top = t, right = r, bottom = b;
                      any = true;
                      return;
                    }
                    left = std::min(left, l);
                    top = std::min(top, t);
                    right = std::max(right, r);
                    bottom = std::max(bottom, b);
                  });
  const double width = right - left;
  const double height = bottom - top;
  record = getZOLTDocData();
  const bool widthOut = int(record.Taw + 0.5) < int(width) || int(width) < int(record.Tiw - 0.5);
  const bool heightOut = int(record.Tah + 0.5) < int(height) || int(height) < int(record.Tih - 0.5);
  if (widthOut || heightOut || !record.hasSizeRange()) record.setSizeRange(width, width, height, height);
}
