#pragma once
// The "layerMapping" action: reports which version, context and workspace
// each layer of a document follows, and on request moves layers to other
// versions, workspaces or a context override. Answers the layer/version
// table's questions from the document it works on and from the server.

#include <string>
#include <vector>

#include "dtpLayerVersionInit.h"

class dtpDocument;

class dtpXMLLayerVersionController : public dtpLayerVersionInit {
 public:
  static dtpXMLLayerVersionController& getInstance();
  static std::wstring getActionName() { return L"layerMapping"; }

  // Not re-entrant: the document is held only while the action runs.
  std::wstring perform(dtpDocument* document, const std::wstring& request);

  bool canUpdateLayer(const std::wstring& layerName) override;
  dtpLayerVersionMap getLayerMap() override;
  std::vector<std::vector<dtpObjectDetail>> getPathsToObject(const dtpContextID& context,
                                                             const dtpZOLTObjectRef& object) override;
  dtpVersionDetail getVersionDetail(const std::wstring& versionID) override;

 private:
  dtpXMLLayerVersionController() = default;
  ~dtpXMLLayerVersionController() = default;

  dtpDocument* fDocument = nullptr;
};
