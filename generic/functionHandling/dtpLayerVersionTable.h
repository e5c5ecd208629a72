#pragma once
// The layer/version mapping of the last document it was built for: per layer
// the version its content was mounted from, the version to apply, whether
// the layer may be updated and whether applying would change it; and the
// publication that owns these versions. One table per library, shared by
// every handle.

#include <cstddef>
#include <string>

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
