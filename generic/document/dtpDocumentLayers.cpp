#include "dtpDocument.h"
#include "dtpPageItemIterator.h"

// Filled in with the layer, version and relink passes.

dtpPageVersionMap dtpDocument::getPageVersionMap(int32_t /*pageIndex*/) { return {}; }

dtpLayerVersionUsage dtpDocument::getLayerVersionUsage(int32_t /*firstPage*/) { return {}; }

dtpVersionDetail dtpDocument::findVersionDetail(const std::vector<dtpVersionDetail>& /*versions*/,
                                                const std::wstring& /*layerName*/) {
  return dtpVersionDetail();
}

std::vector<std::wstring> dtpDocument::verifyPlansForPublication(const std::set<std::wstring>& /*planIDs*/,
                                                                 const dtpZOLTObjectRef& /*publication*/) {
  return {};
}

bool dtpDocument::layerAction(const dtpLayerVersionMap& /*layerMap*/, bool /*flagA*/, int /*kind*/,
                              bool /*flagC*/) {
  return true;
}

bool dtpDocument::layerActionIteratorItems(std::unique_ptr<dtpPageItemIterator> /*iterator*/,
                                           const dtpLayerVersionMap& /*layerMap*/, bool /*first*/, bool /*second*/,
                                           int /*kind*/, bool /*third*/) {
  return true;
}

void dtpDocument::relinkDocument(const std::map<std::wstring, std::wstring>& /*idMap*/,
                                 const std::map<std::wstring, std::wstring>& /*documentArg*/,
                                 const std::map<std::wstring, std::wstring>& /*itemArg*/, bool /*allIDs*/,
                                 bool /*updateValues*/, bool /*tryTableContent*/) {}
