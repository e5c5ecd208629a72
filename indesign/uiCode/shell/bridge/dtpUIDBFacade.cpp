/*
 * Holds the one facade through which the UI queries the server and forwards the work to
 * indtpUIDBInterface. A login clears the icon cache, rebuilds version and context from the stored
 * preferences and then notifies the connection observers. setCurrentVersion looks a version up and
 * updates its names and the context override; searches and metadata queries read these values at
 * each call, so their answers can change after it.
 */
#include "dtpUIDBFacade.h"

#include <memory>

#include "dtpLog.h"
#include "dtpLogFunctions.h"
#include "dtpPlaceData.h"
#include "dtpZOLTAppDataHolder.h"
#include "dtpZOLTDocDataHolder.h"
#include "indtpUIDBInterface.h"
#include "indtpZOLTUtilsAppData.h"
#include "indtpZOLTUtilsDocData.h"

namespace {

std::function<void()>& chooseVersionOpener() {
  static std::function<void()> opener;
  return opener;
}

}  // namespace

// Emptying this slot invalidates references got from getInstance, and the next getInstance call
// then builds a new facade.
std::unique_ptr<dtpUIDBFacade>& dtpUIDBFacade::instanceSlot() {
  static std::unique_ptr<dtpUIDBFacade> instance;
  return instance;
}

dtpUIDBFacade& dtpUIDBFacade::getInstance() {
  auto& instance = instanceSlot();
  if (!instance) instance.reset(new dtpUIDBFacade);
  return *instance;
}

// Static rather than a member, so observers stay attached when the instance is replaced.
DbConnectionChange& dtpUIDBFacade::connectionChange() {
  static DbConnectionChange subject;
  return subject;
}

DbContextWorkspaceChange& dtpUIDBFacade::contextWorkspaceChange() {
  static DbContextWorkspaceChange subject;
  return subject;
}

DbTemplateTypeChange& dtpUIDBFacade::templateTypeChange() {
  static DbTemplateTypeChange subject;
  return subject;
}

void dtpUIDBFacade::setChooseVersionOpener(std::function<void()> opener) { chooseVersionOpener() = std::move(opener); }

bool dtpUIDBFacade::hasChooseVersionOpener() { return bool(chooseVersionOpener()); }

// uiData holds raw pointers, which the vector would not free by itself.
dtpUIDBFacade::~dtpUIDBFacade() { clearUIData(); }

bool dtpUIDBFacade::authenticate(const std::wstring& serverURL, const std::wstring& user, const std::string& password,
                                 const std::wstring& proxyHost, int32_t proxyPort, const std::wstring& proxyUser,
                                 const std::string& proxyPassword) {
  if (dtpLog::getInstance().isEnabled(kLogMsgRecord, "commsState"))
    dtpLog::getInstance().recordConnect(serverURL, user, password);
  if (!indtpUIDBInterface::authenticate(serverURL, user, password, proxyHost, proxyPort, proxyUser, proxyPassword))
    return false;
  // Reached only after a successful login: a failed one keeps the icons and the current version.
  clearUIData();
  resetAfterLogin();
  return true;
}

bool dtpUIDBFacade::authenticate(const std::wstring& serverURL, const std::string& accessToken) {
  if (!indtpUIDBInterface::authenticate(serverURL, accessToken)) return false;
  clearUIData();
  resetAfterLogin();
  return true;
}

// Blanks the version first, so setCurrentVersion cannot take its unchanged shortcut and looks the
// stored version up even if it was already current. Its own notification is suppressed; the
// connection observers run once version and context are set.
void dtpUIDBFacade::resetAfterLogin() {
  const dtpZOLTAppDataHolder& preferences = indtpZOLTUtils::getZOLTAppDataHolder();
  const std::wstring versionID = preferences.V;
  const dtpContextID storedContext(preferences.DC);
  currentVersion = dtpVersionDetail();
  const dtpContextID context = storedContext.getID().empty() ? currentVersion.contextID : storedContext;
  setCurrentVersion(versionID, context, false, true, true);
  connectionChange().notifyObservers();
  // A stored version that could not be found leaves the ID empty; the user is then asked to pick
  // one, if an opener was set.
  if (currentVersion.versionObjectID.empty() && indtpUIDBInterface::isConnected() && chooseVersionOpener())
    chooseVersionOpener()();
}

// Unlike a login, this keeps the current version and context override. Icons go before the
// observers run, so they cannot pick up old records.
void dtpUIDBFacade::reload() {
  indtpUIDBInterface::reload();
  clearUIData();
  connectionChange().notifyObservers();
}

// suppress wins over force. A changed context turns force on by itself, while a new version under
// the same context is announced only when the caller passes force.
void dtpUIDBFacade::setCurrentVersion(const std::wstring& versionID, const dtpContextID& contextID, bool force,
                                      bool suppress, bool updateFlag) {
  const bool unchanged = !currentVersion.versionObjectID.empty() && currentVersion.versionObjectID == versionID &&
                         contextOverride == contextID;
  if (!unchanged) {
    dtpObjectDetailRequest request = makeObjectRequest(dtpZOLTObjectRef::createVersionObjectRef(versionID));
    request.workspaceID = indtpUIDBInterface::getMainWorkspaceID();
    if (!(contextOverride == contextID)) {
      contextOverride = contextID;
      force = true;
    }
    request.displayContextID = contextOverride;
    // Must come before the lookup, which fills an empty override from the version: with an empty
    // contextID the flag becomes true although contextOverride may end up set.
    if (updateFlag) contextFollowsVersion = contextOverride.getID().empty();
    const auto paths = indtpUIDBInterface::getPathsToObject(request);
    // The last path entry names the version and the one before it the parent: for A, B, C these
    // are C and B. With a single entry size() - 2 would wrap around, so two are required.
    if (paths.empty() || paths.front().size() < 2) {
      currentVersion = dtpVersionDetail();
      versionName.clear();
      versionParentName.clear();
    } else {
      const auto& path = paths.front();
      currentVersion = indtpUIDBInterface::getVersionDetail(versionID);
      versionName = path[path.size() - 1].name;
      versionParentName = path[path.size() - 2].name;
      if (contextOverride.getID().empty()) contextOverride = currentVersion.contextID;
    }
  }
  if (force && !suppress) contextWorkspaceChange().notifyObservers();
}

// The reference points into the facade, so a later setCurrentVersion can change the value behind
// it.
const dtpContextID& dtpUIDBFacade::getContextID() const {
  return contextOverride.getID().empty() ? currentVersion.contextID : contextOverride;
}

void dtpUIDBFacade::applyCurrentVersion(dtpPlaceData& placeData) {
  placeData.setVersionDetail(indtpUIDBInterface::getVersionDetail(currentVersion.versionObjectID));
  dtpZOLTDocDataHolder documentData;
  if (!indtpZOLTUtils::getFrontZOLTDocDataHolder(documentData) || documentData.versions.empty()) return;
  // A document listing versions a and b gets a blank detail plus those two IDs, replacing the
  // detail set above.
  placeData.setVersionDetail(dtpVersionDetail());
  for (const std::wstring& id : documentData.versions) placeData.addVersionID(id);
}

dtpObjectDetailRequest dtpUIDBFacade::makeObjectRequest(const dtpZOLTObjectRef& objectRef) const {
  return dtpObjectDetailRequest(currentVersion.workspaceID, currentVersion.contextID, objectRef, getContextID(),
                                currentVersion.versionObjectID, std::wstring());
}

dtpObjectDetailRequest dtpUIDBFacade::makeMainWorkspaceObjectRequest(const dtpZOLTObjectRef& objectRef) const {
  dtpObjectDetailRequest request = makeObjectRequest(objectRef);
  request.workspaceID = indtpUIDBInterface::getMainWorkspaceID();
  return request;
}

dtpObjectDetail dtpUIDBFacade::getObjectDetail(const dtpObjectDetailRequest& request) {
  std::vector<dtpObjectDetail> details = indtpUIDBInterface::getObjectList({request});
  if (!details.empty()) return std::move(details.front());
  dtpObjectDetail none;
  none.status = L"OK";
  return none;
}

std::vector<dtpObjectDetail> dtpUIDBFacade::getObjectList(const std::vector<dtpObjectDetailRequest>& requests) {
  return indtpUIDBInterface::getObjectList(requests);
}

// Writes workspace and context into the caller's object, whereas typeAheadSearch fills in a copy.
std::vector<dtpObjectDetail> dtpUIDBFacade::search(dtpSearchParameters& parameters, bool mainWorkspace) {
  parameters.workspaceID = mainWorkspace ? indtpUIDBInterface::getMainWorkspaceID() : currentVersion.workspaceID;
  parameters.contextID = getContextID();
  return indtpUIDBInterface::search(parameters);
}

std::vector<dtpTypeAheadMatch> dtpUIDBFacade::typeAheadSearch(const dtpTypeAheadRequest& request) {
  dtpTypeAheadRequest copy(request);
  copy.contextID = getContextID();
  copy.workspaceID = currentVersion.workspaceID;
  return indtpUIDBInterface::typeAheadSearch(copy);
}

dtpAttributeGroupDetail dtpUIDBFacade::getAttributeGroupDetail(const dtpDB_ID& group, bool recursive) {
  return indtpUIDBInterface::getAttributeGroupDetail(group, getContextID(), currentVersion.workspaceID, recursive);
}

dtpAttributeGroupDetail dtpUIDBFacade::getPathForTemplate(const std::wstring& objectID, bool isGroup) {
  return indtpUIDBInterface::getPathForTemplate(objectID, isGroup, getContextID(), currentVersion.workspaceID);
}

std::vector<dtpAttributeDetail> dtpUIDBFacade::getRefAttributes(const dtpDB_ID& referenceType) {
  return indtpUIDBInterface::getRefAttributes(getContextID(), currentVersion.workspaceID, referenceType);
}

std::vector<dtpTableTypeDetail> dtpUIDBFacade::getTableTypeDetail(const dtpDB_ID& parent) {
  return indtpUIDBInterface::getTableTypeDetail(getContextID(), currentVersion.workspaceID, parent);
}

std::vector<dtpTransformation> dtpUIDBFacade::getTransformations(const std::wstring& attributeOrType,
                                                                 bool isAttribute) {
  return indtpUIDBInterface::getTransformations(getContextID(), currentVersion.workspaceID, attributeOrType,
                                                isAttribute);
}

dtpUserTypeDetail dtpUIDBFacade::getUserTypeDetail(const dtpDB_ID& userType) {
  return indtpUIDBInterface::getUserTypeDetail(getContextID(), currentVersion.workspaceID, userType);
}

// Passes the same context and workspace as getAttributeName, so both work on the same pair unless
// setCurrentVersion runs in between.
void dtpUIDBFacade::cacheAttributeNames(const std::set<dtpAttribID>& attributes) {
  indtpUIDBInterface::cacheAttributeNames(getContextID(), currentVersion.workspaceID, attributes);
}

const std::wstring& dtpUIDBFacade::getAttributeName(const dtpAttribID& attribute) {
  return indtpUIDBInterface::getAttributeName(getContextID(), currentVersion.workspaceID, attribute);
}
