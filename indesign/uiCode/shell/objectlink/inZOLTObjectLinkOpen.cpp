// Opening an object link: the version through the UI facade, the object's
// path through the bridge, shown by the view the link names.

#include "indesign/uiCode/shell/bridge/dtpUIDBFacade.h"
#include "inZOLTObjectLink.h"
#include "indesign/uiCode/publication/inZOLTPublicationViewUtils.h"
#include "indesign/uiCode/structure/inZOLTTreeViewUtils.h"
#include "indesign/uiCode/shell/bridge/indtpUIDBInterface.h"

namespace {
const std::wstring kPublicationView = L"DTPPublicationView";
const std::wstring kStructureView = L"DTPStructureView";

}  // namespace

void inZOLTObjectLink::showPath(const std::wstring& view, const std::vector<dtpObjectDetail>& path) {
  if (view == kPublicationView)
    inZOLTPublicationViewUtils::gotoObject(path);
  else if (view == kStructureView)
    inZOLTTreeViewUtils::gotoObject(path);
}

void inZOLTObjectLink::open(const inZOLTObjectLink& link, const inZOLTObjectLink& shown,
                            const std::wstring& defaultView) {
  std::wstring view = link.getView();
  if (view.empty()) view = defaultView;
  dtpUIDBFacade& facade = dtpUIDBFacade::getInstance();
  const std::wstring versionID = link.getValue(L"versionid");
  if (versionID == shown.getValue(L"versionid")) {
    if (!(link.getObjectRef() != shown.getObjectRef())) return;
  } else if (facade.getContextFollowsVersion()) {
    facade.setCurrentVersion(versionID, link.getContextID(), true, false, false);
  } else {
    const dtpContextID context = facade.getContextID();
    facade.setCurrentVersion(versionID, context, true, false, true);
  }

  const dtpObjectDetailRequest request = view == kPublicationView
                                             ? facade.makeMainWorkspaceObjectRequest(link.getObjectRef())
                                             : facade.makeObjectRequest(link.getObjectRef());
  const auto paths = indtpUIDBInterface::getPathsToObject(request);
  if (paths.empty()) return;
  const std::vector<dtpObjectDetail>* chosen = &paths.front();
  if (paths.size() > 1) {
    for (const auto& path : paths) {
      // A path the server sent without objects has no first one: reading it
      // read past the end of the path.
      if (!path.empty() && path.front().objectRef.objectTypeID == request.objectRef.objectTypeID) {
        chosen = &path;
        showPath(kStructureView, path);
        break;
      }
    }
  }
  if (view == kPublicationView || view == kStructureView) showPath(view, *chosen);
}
