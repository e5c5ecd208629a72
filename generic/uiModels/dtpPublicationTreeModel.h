#pragma once
// The publication tree: publication groups, publications, their versions,
// sections and planned pages by node path. Two trees exist: the main one and
// the one a change-version dialog browses while its scope is alive.

#include <cstdint>
#include <string>
#include <vector>

#include "dtpObjectDetail.h"
#include "dtpPathKeyedModel.h"
#include "dtpZOLTObjectRef.h"

class dtpPagePlanState;
class dtpPlaceData;

class dtpPublicationTreeNode {
 public:
  enum Kind : int32_t { kObject = 0, kPlannedPage = 1, kUnfilled = 2 };

  dtpPublicationTreeNode() = default;
  // A planned page keeps the detail it was listed with.
  dtpPublicationTreeNode(const dtpZOLTObjectRef& objectRef, const std::wstring& name, const std::wstring& userTypeID,
                         int32_t kind, const dtpObjectDetail& detail, int32_t childCount);

  // Fetched from the server on first use.
  const dtpObjectDetail& getObjectDetail();
  // The detail of the actual page the plan names, fetched on first use.
  const dtpObjectDetail& getVersionDetail();

  int32_t kind = kUnfilled;
  dtpZOLTObjectRef objectRef;
  std::wstring name;
  std::wstring userTypeID;
  int32_t childCount = 0;
  bool childrenLoaded = false;
  bool detailLoaded = false;
  bool pageDetailLoaded = false;
  dtpObjectDetail objectDetail;
  dtpObjectDetail pageDetail;
};

class dtpPublicationTreeModel : public dtpPathKeyedModel<dtpPublicationTreeNode> {
 public:
  // The dialog tree while a scope asks for it, else the main tree.
  static dtpPublicationTreeModel& getInstance();
  // Both trees empty again (defined with the tests).
  static void resetForTesting();

  void setRootNode(int32_t childCount);
  // Tree modes: 0 hides a publication's versions, 1 also its other children,
  // 2 shows only its versions and versions have no children.
  bool canHaveChildren(const dtpIntPath& path, int32_t mode);
  bool isPublication(const dtpIntPath& path);
  bool isVersion(const dtpIntPath& path);
  bool isPlannedPage(const dtpIntPath& path);
  // Present children of a publication that are versions.
  int32_t countVersionChildren(const dtpIntPath& path);

 private:
  static dtpPublicationTreeModel& instance(bool dialogTree);
  dtpPublicationTreeModel() : dtpPathKeyedModel("dtpTreeModel") {}
  ~dtpPublicationTreeModel() override = default;
  bool isKnown(const dtpIntPath& path) const { return nodes.find(path) != nodes.end(); }
};

// Publishes a modal choose dialog's targets for its lifetime.
class dtpPublicationTreeDialogScope {
 public:
  dtpPublicationTreeDialogScope(dtpPlaceData* placeData, std::vector<dtpIntPath>* pathsToReveal);
  dtpPublicationTreeDialogScope(bool dialogTree, const dtpIntPath& pathToReveal, dtpObjectDetail* detail);
  dtpPublicationTreeDialogScope(const dtpIntPath& pathToReveal, dtpPagePlanState* planState);
  ~dtpPublicationTreeDialogScope();
  dtpPublicationTreeDialogScope(const dtpPublicationTreeDialogScope&) = delete;
  dtpPublicationTreeDialogScope& operator=(const dtpPublicationTreeDialogScope&) = delete;

  static bool useDialogTree();
  static dtpObjectDetail* getDetailTarget();
  static dtpPlaceData* getPlaceDataTarget();
  static dtpPagePlanState* getPlanStateTarget();
  static std::vector<dtpIntPath>* getPathsToReveal();

 private:
  void revealOwn(const dtpIntPath& path);
  std::vector<dtpIntPath> ownPaths;
};

// Copies of the children an object detail lists under the pseudo-children reference.
std::vector<dtpObjectDetail> getChildObjectIDs(const dtpObjectDetail& detail);
// Any of the variant's fields differs, price variants compared in depth.
bool planVariantsDiffer(const dtpPlanVariant& a, const dtpPlanVariant& b);
// Any compared part of the two plans differs.
bool pagePlansDiffer(const dtpPagePlan& a, const dtpPagePlan& b);
