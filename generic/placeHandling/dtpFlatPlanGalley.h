#pragma once
// The galley handlers of flat-plan mounting: a galley cell takes running text
// from a galley document (picked up from a layout, mount type 3) or from a
// galley template flowed into the page template's galley frames, one mount
// after another into the key-letter slots of the page template.

#include <memory>

#include "dtpFlatPlanHandler.h"

// What the galley cell mount drives; one handler per mount of a cell.
class dtpFlatPlanHandler::Galley {
 public:
  explicit Galley(GalleyCellMount* cellMount) : fCellMount(cellMount) {}
  virtual ~Galley() = default;
  // Places the galley frames; called once, before the first mount of a cell.
  virtual bool prepareToMount() = 0;
  virtual bool hasKeyLetter() = 0;
  // The slot is a key-letter node of the page template description, or null.
  virtual bool mountGalleyItem(dtpPageTemplateNode* slot) = 0;

 protected:
  GalleyCellMount* fCellMount;
  bool fHasKeyLetter = false;
};

// The first group, depth first, that directly holds a key letter is appended.
bool collectKeyLetterGroups(dtpPageTemplateNode& group, std::vector<dtpPageTemplateNode*>& slots);
// The frame type number of the node's key letter, depth first.
bool findKeyLetterOrder(const dtpPageTemplateNode& node, int32_t& order);
struct KeyLetterOrder {
  bool operator()(const dtpPageTemplateNode* a, const dtpPageTemplateNode* b) const;
};


#include <map>
#include <set>
#include <utility>

#include "dtpGalleyPlaceHandler.h"
#include "dtpLayoutPlaceHandler.h"

// Picks the galley up from a layout document: first the galley text frames
// (emptied, the galley text flows into them), then for each mount the key
// letter and the stretches of galley text that show the mounted object.
class dtpFlatPlanHandler::GalleyPickupHandler : public dtpLayoutPlaceHandler, public dtpFlatPlanHandler::Galley {
 public:
  GalleyPickupHandler(dtpCachedDoc* source, GalleyCellMount* cellMount, dtpPlaceData* placeData);
  ~GalleyPickupHandler() override;

  bool copyItems(std::vector<dtpPageItem*>& copies, bool offsetGiven, double horizontal, double vertical) override;
  std::set<dtpPageItem*> buildItemsToCopy(dtpPageInfo::Rect& rect, int32_t& templatePageIndex, double& dx,
                                          double& dy) override;
  bool prepareToMount() override;
  bool hasKeyLetter() override { return fHasKeyLetter; }
  bool mountGalleyItem(dtpPageTemplateNode* slot) override;

  void collectGroupKeyLetters(dtpPageItem* group);
  void collectGalleyText(dtpPageItem* text);
  void storeKeyletterValue(const dtpPageTemplateNode& node);
  void assignKeyLetterValue(dtpPageItem* item);
  // Joins the item to the set, keeping the top-left corner of the earliest item.
  void addItemToCopy(std::set<dtpPageItem*>& items, dtpPageItem* item, int& spread, double& left, double& top);

  // Galley frame to its stretches (start, end) showing the mounted object.
  const std::map<dtpPageItemIDData, std::vector<std::pair<int64_t, int64_t>>>& getGalleyTexts() const {
    return fGalleyTexts;
  }

 private:
  std::map<dtpPageItemIDData, std::vector<std::pair<int64_t, int64_t>>> fGalleyTexts;
  std::set<dtpPageItemIDData> fKeyLetterItems;
  std::wstring fKeyLetterText;
  int32_t fGalleyState = 0;
};

// Copies the page template's galley frames and flows a galley template's
// text into them; key letters come from the page template's slots.
class dtpFlatPlanHandler::GalleyTemplate : public dtpGalleyPlaceHandler, public dtpFlatPlanHandler::Galley {
 public:
  GalleyTemplate(dtpCachedDoc* source, dtpDocument* destination, dtpPlaceData* placeData, GalleyCellMount* cellMount);
  ~GalleyTemplate() override;

  bool prepareToMount() override;
  bool hasKeyLetter() override { return dtpGalleyPlaceHandler::hasKeyLetter(); }
  bool mountGalleyItem(dtpPageTemplateNode* slot) override;

  bool copyGalleyFrames(const std::vector<dtpPageItem*>& frames);
  bool copyPageItemToDestination(dtpCachedDoc* pageTemplate, const dtpPageTemplateNode& node, dtpPlaceData& placeData);
};

// A copy of the version with the layer mapped onto itself when it has no mapping.
dtpVersionDetail layerVersionDetail(const dtpVersionDetail& version, const std::wstring& layer);
