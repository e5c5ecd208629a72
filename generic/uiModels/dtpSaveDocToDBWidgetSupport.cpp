/*
 * Drives the save dialog from the document's state and remembers what was chosen. select()
 * rebuilds the drop-down and keeps the index the host returned for each entry, so findDataChoice()
 * can turn a selected index back into a choice. populate() asks the database for the path to a
 * likely section and hands the first usable one to the host. The save settings are one static
 * object shared by all instances, and constructing an instance resets it, so settings stored
 * earlier are lost at that point.
 */
#include "dtpSaveDocToDBWidgetSupport.h"

#include <algorithm>

#include "dtpLogFunctions.h"
#include "dtpPublicationTreeModel.h"
#include "dtpTreeModel.h"
#include "indesign/uiCode/shell/bridge/dtpUIDBFacade.h"
#include "indesign/uiCode/shell/bridge/indtpUIDBInterface.h"

namespace {

// Entries are added to the drop-down in this order, so 6 stands before 4.
constexpr int32_t kOfferedSaveChoices[] = {1, 2, 3, 6, 4, 7};

// The two flags are collected separately, so the planned page and the page in trouble may differ:
// one page with a plan and state OK plus one without a plan and in another state gives true. An
// empty list gives false.
bool hasPagePlanProblem(const std::vector<dtpPagePlanState>& states) {
  bool planned = false;
  bool problem = false;
  for (const dtpPagePlanState& state : states) {
    planned = planned || !state.planID.empty();
    problem = problem || state.state != dtpPagePlanState::kStateOK;
  }
  return planned && problem;
}

}  // namespace

bool dtpSaveDocToDBWidgetSupport::isDataChoiceAvailable(int32_t choice) {
  return choice >= 1 && choice <= 7 && choice != 5;
}

// Searches the map by value; a choice that was not offered falls back to index 0.
void dtpSaveDocToDBWidgetSupport::selectChoice(int32_t choice) {
  for (const auto& [index, mapped] : indexToChoice) {
    if (mapped != choice) continue;
    selectDataChoiceIndex(index);
    return;
  }
  dtpLogMessage(DTP_SRC, kLogInfo, "DataChoice not found %d\n", choice);
  selectDataChoiceIndex(0);
}

void dtpSaveDocToDBWidgetSupport::select() {
  if (!hasDocument()) return;
  const int32_t stored = getZOLTDocDataHolder().DL;
  // Old indexes must go together with the old entries, or findDataChoice() would answer for
  // entries no longer shown.
  indexToChoice.clear();
  clearDataChoices();
  for (const int32_t choice : kOfferedSaveChoices)
    if (isDataChoiceAvailable(choice)) indexToChoice[addDataChoice(choice)] = choice;
  // Preselection goes by priority: the stored choice, then 2 for a non-empty layer version, then 4
  // for a page item with a non-zero field, and 3 if nothing is selected by then.
  if (stored != 0) {
    selectChoice(stored);
    return;
  }
  for (const auto& [layer, versions] : getLayerVersionUsage()) {
    for (const std::wstring& version : versions) {
      if (version.empty()) continue;
      selectChoice(2);
      return;
    }
  }
  for (const auto& [item, holder] : getPageItemDataHolders()) {
    if (holder.FT == 0) continue;
    selectChoice(4);
    return;
  }
  if (getSelectedDataChoice() == 0) selectChoice(3);
}

bool dtpSaveDocToDBWidgetSupport::selectPathTo(const dtpZOLTObjectRef& objectRef, const dtpZOLTDocDataHolder& document,
                                               bool withoutLast) {
  const dtpObjectDetailRequest request(document.W, document.C, objectRef, document.C, L"", L"");
  std::vector<std::vector<dtpObjectDetail>> paths = indtpUIDBInterface::getPathsToObject(request);
  // With withoutLast the path needs two elements, so that one remains to select after the last is
  // removed.
  if (paths.empty() || paths.front().size() < (withoutLast ? 2u : 1u)) return false;
  std::vector<dtpObjectDetail>& path = paths.front();
  if (!indtpUIDBInterface::isOK(path.front())) return false;
  if (withoutLast) path.pop_back();
  selectObjectPath(path);
  return true;
}

// The first source that applies settles the matter: if the parent object is set but its path
// cannot be selected, neither plans nor versions are tried.
void dtpSaveDocToDBWidgetSupport::populate() {
  if (!hasDocument()) return;
  const dtpZOLTDocDataHolder document = getZOLTDocDataHolder();
  if (!document.PO.objectID.empty() && !document.PO.objectTypeID.empty()) {
    selectPathTo(document.PO, document, false);
    return;
  }
  const std::map<int32_t, std::wstring> plans = getPageToPlanMap();
  auto firstPlanned = std::find_if(plans.begin(), plans.end(), [](const auto& page) { return !page.second.empty(); });
  if (firstPlanned != plans.end()) {
    // From the first planned page on, every page is asked for, with a plan or not.
    for (auto page = firstPlanned; page != plans.end(); ++page)
      if (selectPathTo(dtpZOLTObjectRef::createAssetObjectRef(page->second, 2), document, true)) return;
    return;
  }
  // A version whose publication is not found adds an empty reference, which counts as an entry:
  // next to one known publication the set then holds two and nothing is selected.
  std::set<dtpZOLTObjectRef> publications;
  for (const auto& [layer, versions] : getLayerVersionUsage())
    for (const std::wstring& version : versions) publications.insert(getPublicationOfVersion(version));
  if (publications.size() == 1) selectPathTo(*publications.begin(), document, false);
}

dtpZOLTObjectRef dtpSaveDocToDBWidgetSupport::getPublicationOfVersion(const std::wstring& versionID) {
  const dtpObjectDetailRequest request =
      dtpUIDBFacade::getInstance().makeMainWorkspaceObjectRequest(dtpZOLTObjectRef::createVersionObjectRef(versionID));
  const std::vector<std::vector<dtpObjectDetail>> paths = indtpUIDBInterface::getPathsToObject(request);
  if (paths.size() != 1 || paths.front().size() < 2) return {};
  // Paths start at the root, so the parent is the second to last: in root, publication, version it
  // is index 1.
  const dtpObjectDetail& parent = paths.front()[paths.front().size() - 2];
  return parent.userTypeID == L"Publication" ? parent.objectRef : dtpZOLTObjectRef();
}

int32_t dtpSaveDocToDBWidgetSupport::findDataChoice(int32_t index) const {
  const auto found = indexToChoice.find(index);
  return found == indexToChoice.end() ? 0 : found->second;
}

void dtpSaveDocToDBWidgetSupport::getSaveState(bool& showSizeRange, bool& allowCloseAfterSave,
                                               bool& showPagePlanStates) {
  showSizeRange = false;
  allowCloseAfterSave = false;
  showPagePlanStates = false;
  switch (getSelectedDataChoice()) {
    case 1:
      showSizeRange = true;
      allowCloseAfterSave = true;
      break;
    case 2:
      showPagePlanStates = hasPagePlanProblem(saveSettings().pagePlanStates);
      break;
    case 3:
      allowCloseAfterSave = true;
      showPagePlanStates = hasPagePlanProblem(saveSettings().pagePlanStates);
      break;
    case 4:
    case 6:
      allowCloseAfterSave = true;
      break;
    default:
      break;
  }
}

bool dtpSaveDocToDBWidgetSupport::checkLayerVersions(const dtpIntPath& sectionPath) {
  const LayerVersionUsage usage = getLayerVersionUsage();
  if (usage.empty()) return true;
  dtpTreeModel& model = dtpTreeModel::getInstance();
  dtpZOLTObjectRef publication;
  // Climbs to the nearest publication. A path the model does not know passes the check, while
  // reaching the root without finding a publication fails it.
  for (dtpIntPath path = sectionPath;; path = dtpIntPath::getParent(path)) {
    if (!model.isValid(path)) return true;
    if (model.isRoot(path) || path.isRoot()) return false;
    const dtpTreeNode& node = model.getNode(path);
    if (node.objectRef.objectTypeID == L"Publication") {
      publication = node.objectRef;
      break;
    }
  }
  dtpUIDBFacade& facade = dtpUIDBFacade::getInstance();
  dtpObjectDetailRequest request = facade.makeMainWorkspaceObjectRequest(publication);
  request.getChildSelector();
  request.getSelector().versionListRequest = 2;
  std::set<std::wstring> versions;
  for (const dtpObjectDetail& child : getChildObjectIDs(facade.getObjectDetail(request)))
    if (child.objectRef.objectTypeID == L"Version") versions.insert(child.objectRef.objectID);
  for (const auto& [layer, used] : usage)
    for (const std::wstring& version : used)
      if (!versions.contains(version)) return false;
  return true;
}

dtpSaveDocToDBWidgetSupport::SaveSettings& dtpSaveDocToDBWidgetSupport::saveSettings() {
  static SaveSettings settings;
  return settings;
}

void dtpSaveDocToDBWidgetSupport::resetSaveSettings() { saveSettings() = SaveSettings(); }

void dtpSaveDocToDBWidgetSupport::setSaveSettings(int32_t dataChoice, const dtpZOLTObjectRef& sectionRef,
                                                  bool closeAfterSave) {
  SaveSettings& settings = saveSettings();
  // docData and pagePlanStates stay as they are; getSaveState() reads the latter, so they have to
  // be filled separately.
  settings.dataChoice = dataChoice;
  settings.sectionRef = sectionRef;
  settings.closeAfterSave = closeAfterSave;
  settings.settingsStored = true;
}
