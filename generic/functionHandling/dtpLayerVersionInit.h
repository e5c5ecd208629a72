#pragma once
// What the layer/version table needs of a document and the server, and the
// one build of the table from them. Each plug-in implements the four
// operations for its own document access.

#include <string>
#include <vector>

#include "dtpContextID.h"
#include "dtpDocumentHelper.h"
#include "dtpObjectDetail.h"
#include "dtpVersionDetail.h"
#include "dtpZOLTObjectRef.h"

class dtpLayerVersionInit {
 public:
  virtual bool canUpdateLayer(const std::wstring& layerName) = 0;
  virtual dtpLayerVersionMap getLayerMap() = 0;
  // Every path from the top object down to the object (last).
  virtual std::vector<std::vector<dtpObjectDetail>> getPathsToObject(const dtpContextID& context,
                                                                     const dtpZOLTObjectRef& object) = 0;
  // An empty version object ID: the version is unknown.
  virtual dtpVersionDetail getVersionDetail(const std::wstring& versionID) = 0;

  // Rebuilds the process-wide table, one row per layer of the map; the
  // publication that owns every layer's version, else an empty record.
  dtpObjectDetail buildLayerVersionTable();

 protected:
  // Implementations are never deleted through this interface.
  ~dtpLayerVersionInit() = default;
};
