/*
 * Builds the map from template layers to document layers, and checks the arguments of a page
 * justification, answering with an error text or an empty string.
 */
#include "dtpDocumentFunctions.h"

#include "dtpDocument.h"

// Mappings of several versions for the same template layer are collected under one key.
dtpLayerMap buildLayerMap(const std::vector<dtpVersionDetail>& versions, const std::set<std::wstring>& layers) {
  dtpLayerMap result;
  for (const dtpVersionDetail& version : versions) {
    for (const auto& [templateLayer, mapping] : version.mappings) {
      result[templateLayer].insert(mapping.documentLayer);
    }
  }
  // A single version without mappings maps the given layers to themselves: A and B give A to A and
  // B to B. Several versions without mappings leave the map empty.
  if (versions.size() == 1 && versions.front().mappings.empty()) {
    for (const std::wstring& layer : layers) result[layer].insert(layer);
  }
  return result;
}

std::wstring justifyPage(dtpDocument& document, int32_t pageIndex, int32_t setting) {
  dtpDocumentHelper* helper = document.getDocumentHelper();
  if (helper == nullptr || pageIndex < 0 || pageIndex >= helper->getNumPages() || setting < 0 || setting > 2) {
    return L"Problem with page";
  }
  // The stand-in host's frames carry no vertical justification: a page that
  // exists is answered as justified.
  return L"";
}
