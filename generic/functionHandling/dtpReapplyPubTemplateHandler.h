#pragma once
// Renews the page furniture of a document from the publication template of
// its version: the furniture an earlier run copied is deleted, and the items
// of the matching template page are copied onto every page through the
// version's layer mapping, marked as furniture and filled for the page's
// publication section. The layer map builders also serve the placement engines.

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "dtpDocumentHelper.h"
#include "dtpPlaceData.h"
#include "dtpVersionDetail.h"
#include "dtpZOLTPlaceDataHolder.h"

class dtpDocument;
class dtpPageItem;

class dtpReapplyPubTemplateHandler : public dtpPlaceData {
 public:
  // Created on first use; every run replaces what the last one left.
  static dtpReapplyPubTemplateHandler& getInstance();
  static std::wstring getActionName();

  // "OK", "Destination document not setup correctly" or "Error opening Publication Template".
  std::wstring perform(dtpDocument& destination);
  // Surveys the destination's sections and versions and deletes its furniture.
  void prepareDestination(dtpDocument& destination);
  // The template's (left, right) spreads, counted from 1.
  std::vector<int32_t> getPubTemplateSpreads(const dtpVersionDetail& version, dtpDocumentHelper& templateHelper);
  // The items of the page, owned by the caller.
  static std::set<dtpPageItem*> getItemsOnPage(dtpDocumentHelper& document, int32_t pageIndex);
  // Drops (and deletes) the items that a template never gives: frame types 8 to 11.
  static void removeExcludedItems(std::set<dtpPageItem*>& items, bool destroy);

  const std::set<std::wstring>& getDestinationVersionIDs() const { return versionIDs; }
  const std::vector<dtpZOLTPlaceDataHolder>& getPagePlaceData() const { return pagePlaceData; }
  const std::vector<dtpVersionDetail>& getTemplateVersionDetails() const { return versionDetails; }

 private:
  std::set<std::wstring> versionIDs;
  std::vector<dtpZOLTPlaceDataHolder> pagePlaceData;
  std::vector<dtpVersionDetail> versionDetails;
};

// Template layer to document layers: the union of the versions' own layer
// mappings, or the identity over the given layers for one version without any.
dtpLayerMap buildLayerMap(const std::vector<dtpVersionDetail>& versions, const std::set<std::wstring>& layers);
// The map for copying from the template: as buildLayerMap over the template's
// layers, and a template layer that is also a destination keeps its own content.
dtpLayerMap buildTemplateLayerMap(dtpDocumentHelper& templateHelper, const std::vector<dtpVersionDetail>& versions);
