#pragma once
// The user interface's side of moving a document's layers to other versions:
// builds the layer/version table from the front document and the server,
// carries out the layer-version dialog's edits with their checks, decides
// whether the dialog needs to open, and hands the finished table to the
// document as an update request.

#include <cstddef>
#include <string>

#include "dtpDB_ID.h"
#include "dtpLayerVersionInit.h"

class dtpLayerVersionController : public dtpLayerVersionInit {
 public:
  static dtpLayerVersionController& getInstance();

  bool canUpdateLayer(const std::wstring& layerName) override;
  dtpLayerVersionMap getLayerMap() override;
  std::vector<std::vector<dtpObjectDetail>> getPathsToObject(const dtpContextID& context,
                                                             const dtpZOLTObjectRef& object) override;
  dtpVersionDetail getVersionDetail(const std::wstring& versionID) override;

  // With check set, the dialog opens only when some layer does not show its
  // applied version, workspace and context.
  void checkLayerVersions(bool check);
  void refreshTable();
  // The publication's versions among its pseudo-children.
  void setVersionsFrom(const dtpObjectDetail& publication);
  // Every layer moves to the version of the same name there, or to none.
  void choosePublication(const dtpObjectDetail& publication);

  // The dialog's edits; a bad index or a locked layer is reported and changes nothing.
  void setAppliedVersion(std::size_t layer, const std::wstring& versionName);
  void setApply(std::size_t layer, bool apply);
  void setClearContextOverride(std::size_t layer, bool clear);
  void setContextOverride(const dtpDB_ID& workspace, bool use);
  void setUseContextOverride(bool use);

  // True when nothing was to be applied, else the document's answer.
  bool applyUpdates(bool tryTable, int32_t updateMode, bool flag);

 private:
  dtpLayerVersionController() = default;
  ~dtpLayerVersionController() = default;
};
