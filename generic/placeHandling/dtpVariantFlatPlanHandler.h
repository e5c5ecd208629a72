#pragma once
// One variant (market) of one planned page while that variant is mounted.
// While a handler lives it is the process-wide place adaptor: every place
// handler asks it which version records and layer mappings to use, which
// picked-up items belong to a pickup, and lets it add the priced frames of
// the variant's price variants. Variant content lies on layers of its own,
// named by the variant's display name, " - " and the template layer name.
// The plan object is borrowed and must outlive the handler.

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "dtpDocumentHelper.h"
#include "dtpPlaceHandler.h"
#include "dtpPlanVariant.h"
#include "dtpVersionDetail.h"
#include "dtpZOLTPlaceDataHolder.h"

class dtpCachedDoc;
class dtpDocument;
class dtpObjectDetail;
class dtpPagePlan;
class dtpPageItem;
class dtpPlaceData;

class dtpVariantFlatPlanHandler : public dtpPlaceHandler::PlaceAdaptor {
 public:
  // Between a variant's display name and the rest of a layer name.
  static const std::wstring kSeparator;

  using LayerMappings = std::map<std::wstring, dtpVersionDetail::Mapping>;

  // Becomes the current adaptor, replacing any other.
  dtpVariantFlatPlanHandler(const dtpObjectDetail& plan, const std::wstring& variantVersionID);
  // Leaves no current adaptor, whichever handler was current.
  ~dtpVariantFlatPlanHandler() override;
  dtpVariantFlatPlanHandler(const dtpVariantFlatPlanHandler&) = delete;
  dtpVariantFlatPlanHandler& operator=(const dtpVariantFlatPlanHandler&) = delete;

  // ---- the place adaptor ----
  // Reacts to the plan and mount events of the logic-event singleton only.
  void update(Subject* subject) override;
  // Pickup records for a plan with a pickup page or a pickup placement;
  // otherwise the placement records, computed once for the handler's life.
  std::vector<dtpVersionDetail> getVersionMapping(dtpPlaceData& placeData, dtpDocument* templateDoc) override;
  // Marks the items as placed for the plan with the placement records, which
  // getVersionMapping must have filled.
  void applyPubTemplate(dtpDocument* destination, const std::vector<dtpPageItem*>& items) override;
  void createDocFromPlan(dtpDocument* document) override;
  bool includeItemInLayoutPickup(dtpPageItem* item) override;
  void getLayoutPickupLayers(std::set<std::wstring>& layers, std::map<std::wstring, std::set<std::wstring>>& layerMap,
                             std::map<std::wstring, dtpVersionDetail>& layerVersions,
                             std::map<std::wstring, std::set<std::wstring>>& layerVersionIDs) override;
  // Replaces the first price-template placeholder of the list by the
  // template's frames copied once per price variant, appended to the list.
  void adaptCopiedItems(dtpPlaceHandler* handler, std::vector<dtpPageItem*>& items) override;

  // ---- pickup mappings ----
  std::vector<dtpVersionDetail> getPagePickupVersionMapping(dtpPlaceData& placeData, dtpDocument* templateDoc);
  std::vector<dtpVersionDetail> getPickupVersionMapping(dtpPlaceData& placeData, dtpDocument* templateDoc);
  // Each writes into the first pickup record.
  bool mapMountedVersionLayers(const dtpLayerVersionMap& mounted, const std::wstring& versionID);
  bool mapPrefixedLayers(const dtpLayerVersionMap& mounted, const std::wstring& prefix,
                         const std::wstring& searchText);
  void mapVariantLayers(dtpDocument* document, const std::wstring& prefix);
  const std::vector<dtpVersionDetail>& getPickupVersionDetailList() const { return fPickupVersionDetailList; }

  // ---- naming ----
  // Name, then in brackets the default text and the context's name.
  static std::wstring getVariantDisplayName(const dtpPlanVariant& variant);
  // Empty when the variant is not in the plan.
  std::wstring getCurrentVariantDisplayName() const;
  // An empty text puts the replacement straight in front of the name; a text
  // the name lacks puts the replacement and the separator in front.
  static std::wstring replaceVariantInLayerName(const std::wstring& layerName, const std::wstring& text,
                                                const std::wstring& replacement);
  // The document layer on which a mount of the version puts the template
  // layer's content: the server's mapping of the layer, or for a version the
  // server maps to no layers the layer named after the version's variant.
  std::wstring getDocumentLayerName(const std::wstring& templateLayer, const std::wstring& versionID) const;
  // Maps each layer to the prefix (exact) or prefix + layer, owned by the
  // version; entries the version already has stay. Returns the new ones.
  static LayerMappings addLayerMappings(dtpVersionDetail& version, const std::set<std::wstring>& layers,
                                        const std::wstring& prefix, bool exact);

  // ---- state ----
  const dtpObjectDetail& getPlan() const { return fPlan; }
  const dtpPagePlan& getPagePlan() const { return fPagePlan; }
  const std::wstring& getVariantVersionID() const { return fVariantVersionID; }
  // The default variant of the handler's own context; empty when there is none.
  const std::wstring& getBaseVersionID() const { return fBaseVersionID; }
  // Null when the plan has no top-level variant of that version.
  const dtpPlanVariant* findVariant(const std::wstring& versionID) const;
  // "<display name> - <layer>": the document layer of a template layer for a
  // variant the server maps to no layers; with an empty layer, the prefix.
  std::wstring variantLayerName(const std::wstring& versionID, const std::wstring& templateLayer) const;
  // The mount layers of the handler's variant, else every layer of the document.
  std::set<std::wstring> getVariantLayers(dtpDocument* document) const;
  // The template document opened at the last beforeMount (defined by the tests).
  dtpDocument* getTemplateDocument() const;

  // ---- price variant frames ----
  // Copies the variant-info text frames of the handler's page onto the
  // entries' layers that hold no placed objects yet.
  void copyVariantInfoFrames(dtpPlaceHandler* handler, const LayerMappings& entries);

  // ---- entries of the document commands ----
  static bool mountPlanVariant(dtpVariantFlatPlanHandler& handler, dtpDocument& document);
  // Removes the copied content, or copies the shared content from the base.
  static bool processVariantContent(dtpVariantFlatPlanHandler& handler, dtpDocument& document, bool remove);
  static bool processCopySiblingVariantContent(dtpVariantFlatPlanHandler& handler, dtpDocument& document,
                                               const std::wstring& siblingVersionID, bool remove);
  // Clears the records' cells, then mounts the cells of the indexes; one
  // alert at the first failure. True when nothing failed.
  static bool cellAction(dtpDocument& document, const dtpObjectDetail& plan,
                         const std::vector<dtpZOLTPlaceDataHolder::PlanCellMount>& records,
                         const std::vector<int32_t>& indexes, const std::wstring& variantVersionID);
  // A helper on the new document, owned by the caller; null on failure.
  static std::unique_ptr<dtpDocumentHelper> createDocFromVariantPlan(dtpVariantFlatPlanHandler& handler);

  // The working record of one content operation.
  class ContentContext {
   public:
    ContentContext(dtpVariantFlatPlanHandler& handler, dtpDocument& document);

    // Layers holding items of the plan mounted with the version; empty
    // version and untouched layers for the handler's own variant.
    std::wstring getVersionLayers(const std::wstring& versionID, std::set<std::wstring>& layers);
    void classifyCells(const std::wstring& sourceVersionID);
    void processLayerItems(const std::wstring& targetLayer, const std::wstring& sourceLayer,
                           std::vector<dtpPageItem*>& items, const std::wstring& cellID,
                           const std::wstring& versionID);
    // Owns and empties the items.
    void copyCollectedItems(std::vector<dtpPageItem*>& items);
    void copyCellContent(const std::wstring& cellID);
    void copyPriceVariantContent(const std::wstring& cellID, std::set<std::wstring>& visibleLayers, bool fromSource);
    void copySiblingCellContent(const std::wstring& siblingVersionID, const std::wstring& cellID);
    bool isVariantVersion(const std::wstring& versionID) const;
    bool removeVariantItems(const std::set<std::wstring>& excludedCells, const std::set<std::wstring>& includedCells);

    bool copyVariantContent();
    bool removeCopiedVariantContent();
    bool copySiblingVariantContent(const std::wstring& siblingVersionID);
    bool removeCommonSiblingVariantContent(const std::wstring& siblingVersionID);
    bool mountPageCell(int32_t cellIndex);
    bool mountVariant();
    bool clearCell(const dtpZOLTPlaceDataHolder::PlanCellMount& record);

    dtpVariantFlatPlanHandler& handler;
    dtpDocument& document;
    std::wstring sourceVersion;
    std::set<std::wstring> sourceLayers;
    std::wstring siblingVersion;
    std::set<std::wstring> siblingLayers;
    std::map<std::wstring, int32_t> variantCells;
    std::set<std::wstring> sourceOnlyCells;
    bool ok = false;
    // Version given to every copy on a layer.
    dtpLayerVersionMap layerVersions;
    // Where copies of a source layer go.
    dtpLayerMap layerMap;

   private:
    // The shared content of one source; the base copy uses every layer, a
    // sibling copy only those whose names hold the sibling's display name.
    void copyLayers(const std::wstring& sourceDisplayName, const std::set<std::wstring>& layers, bool allLayers,
                    const std::wstring& cellID, bool fromSource);
    std::wstring sourceDisplayName(const std::wstring& versionID) const;
  };

 private:
  void buildVariantTable();
  // The first pickup record from the version service, unless already made.
  bool fillPickupRecords(dtpPlaceData& placeData);
  void logPickupRecords() const;

  // Version records of ordinary placements, computed once.
  std::vector<dtpVersionDetail> fPlacementVersionDetailList;
  // Version records of pickups; emptied at each plan and plan-cell event.
  std::vector<dtpVersionDetail> fPickupVersionDetailList;
  // The placed template, opened in the variant's context at each beforeMount.
  std::unique_ptr<dtpCachedDoc> fTemplateDoc;
  const dtpObjectDetail& fPlan;
  const dtpPagePlan& fPagePlan;
  std::wstring fVariantVersionID;
  std::wstring fBaseVersionID;
  // Top-level plan variants by version object ID.
  std::map<std::wstring, dtpPlanVariant> fVariants;
};
