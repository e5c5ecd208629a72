#pragma once
// What the UI looks at on the server: the current version (which fixes the
// workspace and context the UI browses and places in), the context chosen for
// display, the names shown for the version and the icon cache. Wraps the
// bridge's server operations with these values and announces changes through
// three subjects.

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Subject.h"
#include "dtpAttribID.h"
#include "dtpAttributeDetail.h"
#include "dtpAttributeGroupDetail.h"
#include "dtpContextID.h"
#include "dtpObjectDetail.h"
#include "dtpObjectDetailRequest.h"
#include "dtpSearchParameters.h"
#include "dtpTableTypeDetail.h"
#include "dtpTransformation.h"
#include "dtpTypeAheadMatch.h"
#include "dtpTypeAheadRequest.h"
#include "dtpUserTypeDetail.h"
#include "dtpVersionDetail.h"
#include "dtpZOLTObjectRef.h"

class dtpPlaceData;

// A login succeeded or the connection was reloaded.
class DbConnectionChange : public Subject {};
// The current version or the context override changed.
class DbContextWorkspaceChange : public Subject {};
// The template type in the front document's data changed.
class DbTemplateTypeChange : public Subject {};

class dtpUIDBFacade {
 public:
  // One icon's bytes as received; decoders derive from it.
  class UIData {
   public:
    UIData() = default;
    explicit UIData(std::vector<std::uint8_t> data) : bytes(std::move(data)) {}
    virtual ~UIData() = default;
    std::vector<std::uint8_t> bytes;
  };
  class UIDataFactory {
   public:
    virtual ~UIDataFactory() = default;
    // A new record the cache then owns.
    virtual UIData* create(const std::vector<std::uint8_t>& bytes) const = 0;
  };

  static dtpUIDBFacade& getInstance();
  static DbConnectionChange& connectionChange();
  static DbContextWorkspaceChange& contextWorkspaceChange();
  static DbTemplateTypeChange& templateTypeChange();
  // Opens the dialog in which the user picks a version; set at the plug-in's start-up.
  static void setChooseVersionOpener(std::function<void()> opener);
  static bool hasChooseVersionOpener();

  ~dtpUIDBFacade();
  dtpUIDBFacade(const dtpUIDBFacade&) = delete;
  dtpUIDBFacade& operator=(const dtpUIDBFacade&) = delete;

  // Records the connection while messages are recorded, then logs on.
  bool authenticate(const std::wstring& serverURL, const std::wstring& user, const std::string& password,
                    const std::wstring& proxyHost, int32_t proxyPort, const std::wstring& proxyUser,
                    const std::string& proxyPassword);
  bool authenticate(const std::wstring& serverURL, const std::string& accessToken);
  void reload();

  void setCurrentVersion(const std::wstring& versionID, const dtpContextID& contextID, bool force, bool suppress,
                         bool updateFlag);
  const dtpVersionDetail& getCurrentVersion() const { return currentVersion; }
  const std::wstring& getVersionName() const { return versionName; }
  const std::wstring& getVersionParentName() const { return versionParentName; }
  bool getContextFollowsVersion() const { return contextFollowsVersion; }
  // The context override when set, else the current version's context.
  const dtpContextID& getContextID() const;
  // The place data gets the current version, or the versions the front
  // document lists.
  void applyCurrentVersion(dtpPlaceData& placeData);

  dtpObjectDetailRequest makeObjectRequest(const dtpZOLTObjectRef& objectRef) const;
  dtpObjectDetailRequest makeMainWorkspaceObjectRequest(const dtpZOLTObjectRef& objectRef) const;
  // A record with status "OK" and nothing else when the server returns none.
  dtpObjectDetail getObjectDetail(const dtpObjectDetailRequest& request);
  std::vector<dtpObjectDetail> getObjectList(const std::vector<dtpObjectDetailRequest>& requests);
  // Fills in the workspace (the main one when mainWorkspace) and the context.
  std::vector<dtpObjectDetail> search(dtpSearchParameters& parameters, bool mainWorkspace);
  std::vector<dtpTypeAheadMatch> typeAheadSearch(const dtpTypeAheadRequest& request);
  dtpAttributeGroupDetail getAttributeGroupDetail(const dtpDB_ID& group, bool recursive);
  dtpAttributeGroupDetail getPathForTemplate(const std::wstring& objectID, bool isGroup);
  std::vector<dtpAttributeDetail> getRefAttributes(const dtpDB_ID& referenceType);
  std::vector<dtpTableTypeDetail> getTableTypeDetail(const dtpDB_ID& parent);
  std::vector<dtpTransformation> getTransformations(const std::wstring& attributeOrType, bool isAttribute);
  dtpUserTypeDetail getUserTypeDetail(const dtpDB_ID& userType);
  void cacheAttributeNames(const std::set<dtpAttribID>& attributes);
  const std::wstring& getAttributeName(const dtpAttribID& attribute);

  // The cached record of an icon name or object user type, or null. Valid
  // until the next clearUIData.
  UIData* getUIData(const std::wstring& name, const UIDataFactory& factory);
  // Deletes every icon record.
  void clearUIData();

  // Back to the state before the first login (defined by the tests).
  static void resetForTesting();

 private:
  static std::unique_ptr<dtpUIDBFacade>& instanceSlot();
  dtpUIDBFacade() = default;
  void resetAfterLogin();

  std::vector<UIData*> uiData;
  std::map<std::wstring, std::size_t> uiDataNames;
  dtpVersionDetail currentVersion;
  std::wstring versionName;
  std::wstring versionParentName;
  bool contextFollowsVersion = false;
  dtpContextID contextOverride;
};
