#pragma once
// Collects, while a document operation walks its page items and their story
// references, what the server must deliver for them, as one list of root
// queries for a single prefetch. A stack of active selectors files what is
// added inside an open repeat or source reference under that repeat or
// reference.

#include <deque>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "dtpAttribID.h"
#include "dtpContextID.h"
#include "dtpObjectDetailRequest.h"
#include "dtpWorkspaceID.h"
#include "dtpZOLTObjectRef.h"

class dtpObjectDetailSelector;
class dtpPlaceData;
class dtpZOLTPageItemDataHolder;

class dtpQueryHolder {
 public:
  dtpQueryHolder() = default;
  // Defaults from the place data: its version record's context, workspace and
  // version, and the object of its current place entry.
  explicit dtpQueryHolder(const dtpPlaceData& placeData);
  dtpQueryHolder(const dtpQueryHolder&) = delete;
  dtpQueryHolder& operator=(const dtpQueryHolder&) = delete;
  ~dtpQueryHolder();

  // Empty arguments take the defaults (the plan excepted). Another root than
  // the current one restarts the stack from that root's top selector.
  void setRootQuery(const dtpContextID& context, const dtpWorkspaceID& workspace, const dtpZOLTObjectRef& object,
                    const std::wstring& versionID, const std::wstring& planID);
  // Does nothing while no object is known at all.
  void setRootQueryIfKnown(const dtpContextID& context, const dtpWorkspaceID& workspace, const dtpZOLTObjectRef& object,
                           const std::wstring& versionID, const std::wstring& planID);

  // What a placed page item needs; a source reference stays open until leave.
  void addPageItemData(const dtpZOLTPageItemDataHolder& data, const std::wstring& planID);
  void leave(const dtpZOLTPageItemDataHolder& data);

  void addAttrib(const dtpAttribID& attribID, const dtpContextID& context, const dtpWorkspaceID& workspace,
                 const dtpZOLTObjectRef& object, const std::wstring& versionID, const std::wstring& planID);
  void addTable(const dtpAttribID& tableID, const dtpContextID& context, const dtpWorkspaceID& workspace,
                const dtpZOLTObjectRef& object, const std::wstring& versionID, const std::wstring& planID);
  void addAttribGroup(const dtpAttribID& groupID, const dtpContextID& context, const dtpWorkspaceID& workspace,
                      const dtpZOLTObjectRef& object, const std::wstring& versionID, const std::wstring& planID,
                      const std::set<dtpAttribID>& attributes);

  // The objects reached through the reference type, until leaveRepeat.
  void enterRepeat(const std::wstring& refTypeID);
  void leaveRepeat();

  // Deep copies, in the order the roots were first needed.
  std::vector<dtpObjectDetailRequest> getQueries() const;

 private:
  dtpObjectDetailRequest& findOrAddRoot(const dtpObjectDetailRequest& request);
  // Where an addition for the source reference goes; null when no root can be set.
  dtpObjectDetailSelector* findTarget(const dtpAttribID::SourceRefID& sourceRef, const dtpContextID& context,
                                      const dtpWorkspaceID& workspace, const dtpZOLTObjectRef& object,
                                      const std::wstring& versionID, const std::wstring& planID);
  bool knowsNoObject(const dtpZOLTObjectRef& object) const;

  // Owned one by one so that the current root and the stacked selectors stay put.
  std::vector<std::unique_ptr<dtpObjectDetailRequest>> fRootQueries;
  dtpObjectDetailRequest* fCurrentRoot = nullptr;
  // Bottom: the current root's top selector. The selectors belong to the roots.
  std::deque<dtpObjectDetailSelector*> fSelectorStack;
  dtpContextID fDefaultContext;
  dtpWorkspaceID fDefaultWorkspace;
  dtpZOLTObjectRef fDefaultObject;
  std::wstring fDefaultVersion;
};
