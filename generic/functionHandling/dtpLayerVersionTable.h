#pragma once
// The layer/version mapping of the last document it was built for: per layer
// the version its content was mounted from, the version to apply, whether
// the layer may be updated and whether applying would change it; and the
// publication that owns these versions. One table per library, shared by
// every handle.

#include <cstddef>
#include <string>
#include <vector>

#include "dtpContextID.h"
#include "dtpObjectDetail.h"
#include "dtpWorkspaceID.h"

class dtpLayerVersionTable {
 public:
  static dtpLayerVersionTable& getInstance();

  void clear();
  // A locked row without details; its index.
  std::size_t addLayer();
  std::size_t getNumLayers() const;

  // Rows are read and set by index below getNumLayers.
  std::wstring getLayerName(std::size_t i) const;
  std::wstring getVersionID(std::size_t i) const;
  dtpContextID getContextID(std::size_t i) const;
  dtpWorkspaceID getWorkspaceID(std::size_t i) const;
  bool isLocked(std::size_t i) const;
  // References on the layer carry their own context.
  bool hasContextOverride(std::size_t i) const;
  // Applying the row's version would change the layer.
  bool isApplied(std::size_t i) const;
  std::wstring getPublicationName() const;

  // What the user interface reads and edits of a row and of the table.
  bool isValidIndex(std::size_t i) const { return i < getNumLayers(); }
  std::wstring getVersionName(std::size_t i) const;
  std::wstring getAppliedVersionID(std::size_t i) const;
  dtpContextID getAppliedContextID(std::size_t i) const;
  // The override while it is in use, else the row's applied workspace.
  dtpWorkspaceID getEffectiveWorkspaceID(std::size_t i) const;
  bool isClearContextOverride(std::size_t i) const;
  // Not locked and with a version to apply.
  bool canApply(std::size_t i) const;
  void setAppliedVersionDetail(std::size_t i, const dtpObjectDetail& detail) { setVersionDetail(i, detail); }
  void setAppliedContextID(std::size_t i, const dtpContextID& context) { setVersionContext(i, context); }
  void setAppliedWorkspaceID(std::size_t i, const dtpWorkspaceID& workspace) { setVersionWorkspace(i, workspace); }
  // These two set the flag only.
  void setApply(std::size_t i, bool apply);
  void setClearContextOverride(std::size_t i, bool clear);
  dtpObjectDetail getPublicationDetail() const;
  void setVersions(const std::vector<dtpObjectDetail>& versions);
  const std::vector<dtpObjectDetail>& getVersions() const;
  std::vector<std::wstring> getVersionNames() const;
  dtpWorkspaceID getContextOverride() const;
  void setContextOverride(const dtpWorkspaceID& workspace);
  bool isUsingContextOverride() const;
  // Every row's apply flag follows the effective workspace.
  void setUseContextOverride(bool use);

  void setLayerName(std::size_t i, const std::wstring& name);
  void setCurrentDetail(std::size_t i, const dtpObjectDetail& detail);
  void setVersionDetail(std::size_t i, const dtpObjectDetail& detail);
  void setCurrentContext(std::size_t i, const dtpContextID& context);
  void setCurrentWorkspace(std::size_t i, const dtpWorkspaceID& workspace);
  void setVersionContext(std::size_t i, const dtpContextID& context);
  void setVersionWorkspace(std::size_t i, const dtpWorkspaceID& workspace);
  void setUpdatable(std::size_t i, bool updatable);
  void setContextOverride(std::size_t i, bool contextOverride);
  void setPublication(const dtpObjectDetail& publication);
  void setPublicationDetail(const dtpObjectDetail& publication);

 private:
  dtpLayerVersionTable() = default;
  void recomputeApply(std::size_t i);
};
