#pragma once
// Client of the server's AttributeGroupWS: attribute names (cached per
// context, workspace and attribute), attribute groups, paths in the group
// tree, reference type attributes and value transformations, with the test
// whether an identifier's transformation applies to it.

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Observer.h"
#include "dtpAttribID.h"
#include "dtpAttributeDetail.h"
#include "dtpAttributeGroupDetail.h"
#include "dtpContextID.h"
#include "dtpTransformation.h"
#include "dtpWorkspaceID.h"

class dtpAttributeGroupInterface : public Observer {
 public:
  static dtpAttributeGroupInterface& getInstance();
  // Drops the instance and its three tables (defined by the tests).
  static void resetForTesting();

  ~dtpAttributeGroupInterface() override;
  // A connection change empties the name and transformation caches and enters
  // the pseudo-attribute names again (outside the server edition).
  void update(Subject* subject) override;

  std::vector<dtpAttributeDetail> getAttributeList(const dtpContextID& context, const dtpWorkspaceID& workspace,
                                                   const std::set<dtpAttribID>& attributes);
  // Valid until the table it points into is emptied.
  const std::wstring& getAttributeName(const dtpContextID& context, const dtpWorkspaceID& workspace,
                                       const dtpAttribID& attribute);
  // Puts the names of all the attributes into the cache with at most one call.
  void cacheAttributeNames(const dtpContextID& context, const dtpWorkspaceID& workspace,
                           const std::set<dtpAttribID>& attributes);
  dtpAttributeGroupDetail getAttributeGroupDetail(const dtpDB_ID& groupID, const dtpContextID& context,
                                                  const dtpWorkspaceID& workspace, bool recurse);
  dtpAttributeGroupDetail getPath(const std::wstring& searchID, bool isGroup, const dtpContextID& context,
                                  const dtpWorkspaceID& workspace);
  std::vector<dtpTransformation> getTransformations(const dtpContextID& context, const dtpWorkspaceID& workspace,
                                                    const std::wstring& typeID, bool typeIsAttrib);
  // Whether the identifier's transformation (TN) applies to it; true without one.
  bool isTransformValid(const dtpContextID& context, const dtpWorkspaceID& workspace, const dtpAttribID& attribute);
  std::vector<dtpAttributeDetail> getReferenceAttributes(const dtpContextID& context, const dtpWorkspaceID& workspace,
                                                         const dtpDB_ID& referenceTypeID);

 private:
  dtpAttributeGroupInterface();
  static std::unique_ptr<dtpAttributeGroupInterface>& instanceSlot();
  // Attribute ID text to the translated name of the four pseudo attributes.
  static std::map<std::wstring, std::wstring>& pseudoAttributeNames();
};
