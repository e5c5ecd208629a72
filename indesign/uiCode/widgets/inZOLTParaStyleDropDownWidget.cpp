/*
 * Fills the drop-down with the names of the paragraph styles of one workspace. The workspace leads
 * to the style manager, its root hierarchy and then a flat list of the styles below it, whose
 * names are added in that order. The owner must activate the widget before calling buildList,
 * since both clearing and filling go through its control view.
 */
#include "IDocument.h"
#include "ISession.h"
#include "dtpLogFunctions.h"
#include "inZOLTServerDropDownWidgets.h"
#include "ui/ActiveContext.h"

void inZOLTParaStyleDropDownWidget::buildList() {
  // Cleared before any lookup, so a failure on the way to the styles leaves an empty list, not the
  // names of another document.
  clear();
  // The front document's styles, else the application's defaults.
  UIDRef workspace;
  ISession* session = GetExecutionContextSession();
  InterfacePtr<ILayoutUIUtils> layoutUtils(
      static_cast<ILayoutUIUtils*>(UtilsBoss::QueryUtils(PMIID(ILayoutUIUtils::kDefaultIID))));
  IDocument* document = layoutUtils ? layoutUtils->GetFrontDocument() : nullptr;
  if (document)
    workspace = UIDRef(::GetDataBase(document), document->GetDocWorkSpace());
  else if (session)
    workspace = session->GetWorkspaceRef();
  if (!workspace.GetDataBase()) {
    dtpSoftwareAssert(DTP_SRC, "workspace");
    return;
  }
  InterfacePtr<IStyleGroupManager> paraStyleManager(workspace, PMIID(IStyleGroupManager::kDefaultIID));
  if (!paraStyleManager) {
    dtpSoftwareAssert(DTP_SRC, "paraStyleManager");
    return;
  }
  IStyleGroupHierarchy* styleHier = paraStyleManager->GetRootHierarchy();
  if (!styleHier) {
    dtpSoftwareAssert(DTP_SRC, "styleHier");
    return;
  }
  IDataBase* db = workspace.GetDataBase();
  UIDList styles(db);
  // Collects only descendants that carry IStyleInfo, at whatever depth in the groups.
  styleHier->GetDescendents(&styles, PMIID(IStyleInfo::kDefaultIID));
  InterfacePtr<IStringListControlData> list(getControlView(), PMIID(IStringListControlData::kDefaultIID));
  if (!list) {
    dtpSoftwareAssert(DTP_SRC, "stringListControl");
    return;
  }
  for (int32 i = 0; i < styles.Length(); ++i) {
    InterfacePtr<IStyleInfo> styleInfo(db, styles[i], PMIID(IStyleInfo::kDefaultIID));
    if (!styleInfo) {
      dtpSoftwareAssert(DTP_SRC, "styleInfo");
      return;
    }
    PMString name = styleInfo->GetName();
    // Style names are the user's own text and must appear as typed, not be looked up as
    // translation keys.
    name.SetTranslatable(false);
    list->AddString(name, IStringListControlData::kEnd, true, true);
  }
}
