#pragma once
// Builds the publication tree lazily from the server, one level per request;
// converts between the child indices a tree widget shows (by its mode) and
// the stored ones, finds the node of a server object and carries out the
// choice of a choose dialog. Emptied when the connection, context or
// workspace changes.

#include <cstdint>
#include <functional>
#include <vector>

#include "Observer.h"
#include "dtpContextID.h"
#include "dtpPublicationTreeModel.h"

class dtpPublicationTreeController : public Observer {
 public:
  static dtpPublicationTreeController& getInstance();
  ~dtpPublicationTreeController() override;

  // The publication view panel's tree: emptied before the model, rebuilt after.
  static void setViewHandlers(std::function<void()> emptyView, std::function<void()> createView);
  static bool hasViewHandlers();

  dtpPublicationTreeModel& getTreeModel();
  // While connected: builds the root of an empty tree, and asks a root the
  // top listed without children for them once.
  void ensureRootLoaded();
  dtpObjectDetail getObjectDetail(const dtpIntPath& path);
  bool loadChildren(const dtpIntPath& path, int32_t mode);
  int32_t getNumChildren(const dtpIntPath& path, int32_t mode);
  // kind 0 publication, 1 version, 2 planned page; any other kind is true.
  bool isNodeOfKind(const dtpIntPath& path, int32_t kind);
  bool getModelPath(dtpIntPath& path, int32_t mode);
  void getShownPath(dtpIntPath& path, int32_t mode);
  dtpIntPath getTreePathsToObject(const dtpZOLTObjectRef& objectRef);
  dtpIntPath getTreePathsToObject(const std::wstring& versionID);
  bool applyChoice(const std::vector<dtpIntPath>& paths, const dtpContextID& context, dtpObjectDetail* detail,
                   dtpPlaceData* placeData);
  bool fillPlanChoice(const std::vector<dtpIntPath>& paths, dtpPagePlanState* planState);
  void update(Subject* subject) override;
  void resetTree();

 private:
  dtpPublicationTreeController();
  void buildRoot(dtpPublicationTreeModel& model);
  // The root's children asked by the root's own reference, when the top's
  // answer listed the root without them.
  void loadRootChildren();
  bool addChildren(const dtpIntPath& path, const dtpObjectDetail& detail);
  bool updateNode(const dtpIntPath& path, const dtpZOLTObjectRef& objectRef, const std::wstring& name,
                  const std::wstring& userTypeID, const dtpObjectDetail& detail, int32_t count);
};
