#pragma once
// Document functions that the placement engines share: the layer map for
// copies from a template, and vertical justification of a page.

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "dtpDocumentHelper.h"
#include "dtpVersionDetail.h"

class dtpDocument;

// Template layer to document layers: the union of the versions' own layer
// mappings, or the identity over the given layers for one version without any.
dtpLayerMap buildLayerMap(const std::vector<dtpVersionDetail>& versions, const std::set<std::wstring>& layers);

// Setting 0, 1 or 2. Answers an empty text, or "Problem with page".
std::wstring justifyPage(dtpDocument& document, int32_t pageIndex, int32_t setting);
