// The image search result widget's data: what it shows comes from the server
// through the UI facade; pictures are made lazily while drawing.

#include <algorithm>
#include <memory>
#include <set>

#include "HostRegistry.h"
#include "dtpAttribID.h"
#include "dtpLogFunctions.h"
#include "dtpObjectDetailRequest.h"
#include "dtpSearchParameters.h"
#include "inZOLTImageSearchIDs.h"
#include "inZOLTImageSearchPictures.h"
#include "indesign/uiCode/search/IinZOLTImageSearchWidgetData.h"
#include "indesign/uiCode/shell/bridge/dtpUIDBFacade.h"
#include "indesign/uiCode/shell/bridge/indtpUIDBInterface.h"
#include "ui/Dialogs.h"
#include "ui/Subject.h"
#include "ui/Widgets.h"
#include "inZOLTAssetUtils.h"

namespace searchIDs = inZOLTImageSearchIDs;

namespace {
constexpr int32 kSearchDataAssetKind = 2;
constexpr int32 kSearchDataClassificationKind = 3;
// Widens each hit rectangle slightly, so that a point on its edge still counts despite rounding.
constexpr double kSearchHitTolerance = 1e-8;

// Classifications first; objects of one type by name.
void searchSortForDisplay(std::vector<dtpObjectDetail>& objects) {
  // Kinds are asked once per object, not once per comparison.
  std::vector<std::pair<bool, dtpObjectDetail*>> keyed;
  // The entries point into objects, so that vector must not grow or shrink until the elements have
  // been moved out.
  keyed.reserve(objects.size());
  for (dtpObjectDetail& object : objects)
    keyed.emplace_back(indtpUIDBInterface::getObjectTypeKind(object.objectRef) == kSearchDataClassificationKind, &object);
  // Objects of other types than classifications count as equal; ordering them
  // by type keeps the order strict, which the sort needs.
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
    // Where types differ, a classification goes before anything else, and two objects alike in
    // that respect are ordered by type ID. Names are compared just within one type, and equal
    // names keep their incoming order.
    const std::wstring& aType = a.second->objectRef.objectTypeID;
    const std::wstring& bType = b.second->objectRef.objectTypeID;
    if (aType != bType) return a.first != b.first ? a.first : aType < bType;
    return dtpDB_ID::compareText(a.second->name, b.second->name) < 0;
  });
  // Moving waits until the sort is over, because the comparison reads the objects through the
  // pointers.
  std::vector<dtpObjectDetail> sorted;
  sorted.reserve(objects.size());
  for (const auto& entry : keyed) sorted.push_back(std::move(*entry.second));
  objects.swap(sorted);
}
}  // namespace

// Holds the result list, the selection and the hit rectangles of the last drawing.
// showClassification and search both fetch objects, sort them and hand them to showObjects, which
// replaces the list and tells the observers.
class inZOLTImageSearchWidgetData : public CPMUnknown<IinZOLTImageSearchWidgetData> {
 public:
  using CPMUnknown::CPMUnknown;

  void showClassification(const dtpObjectDetail& classification) override {
    dtpUIDBFacade& facade = dtpUIDBFacade::getInstance();
    dtpObjectDetailRequest request = facade.makeObjectRequest(classification.objectRef);
    request.getChildSelector();
    std::vector<dtpObjectDetail> replies = facade.getObjectList({request});
    // With anything but a single reply, the former list, classification and selection all stay as
    // they were.
    if (replies.size() != 1) return;
    std::vector<dtpObjectDetail> children;
    // A reply without an entry for the children is no failure: the classification is then shown
    // with an empty list.
    const auto found =
        replies[0].objectsByReference.find(dtpAttribID::pseudoChildrenAttribID(std::wstring()).getSourceRefID());
    if (found != replies[0].objectsByReference.end()) {
      children = std::move(found->second);
      // Other kinds are dropped before sorting, so the grid holds just classifications and assets.
      children.erase(std::remove_if(children.begin(), children.end(),
                                    [](const dtpObjectDetail& child) {
                                      const int32 kind = indtpUIDBInterface::getObjectTypeKind(child.objectRef);
                                      return kind != kSearchDataAssetKind && kind != kSearchDataClassificationKind;
                                    }),
                     children.end());
    }
    searchSortForDisplay(children);
    // Set before showObjects, whose notifications may lead observers to ask for the
    // classification. Later searches also start from it.
    this->classification = classification;
    showObjects(std::move(children));
  }

  // Searches under the classification last opened and leaves that one unchanged, so a second
  // search covers the same ground rather than the first one's results.
  void search(const std::wstring& text, bool caseSensitive, bool freeText) override {
    AcquireWaitCursor waitCursor;
    dtpSearchParameters parameters;
    parameters.searchTypes = {kSearchDataClassificationKind, kSearchDataAssetKind};
    parameters.searchString = text;
    parameters.caseSensitive = caseSensitive;
    parameters.searchFreeText = freeText;
    parameters.firstResult = 0;
    parameters.resultCount = searchIDs::kMaxResults;
    parameters.searchUnder = classification.objectRef;
    std::vector<dtpObjectDetail> results = dtpUIDBFacade::getInstance().search(parameters, false);
    searchSortForDisplay(results);
    showObjects(std::move(results));
  }

  int32 getMaxResults() const override { return searchIDs::kMaxResults; }
  dtpObjectDetail getClassification() const override { return classification; }
  int32 getCount() const override { return int32(items.size()); }

  // Works in view coordinates on what was last drawn, so items scrolled out of view cannot be hit.
  // The first matching rectangle wins, and a point in the gaps gives -1.
  int32 hitTest(const PMPoint& point) const override {
    const double x = double(point.X()), y = double(point.Y());
    for (const auto& [rect, index] : hitRects)
      if (x >= double(rect.Left()) - kSearchHitTolerance && x <= double(rect.Right()) + kSearchHitTolerance &&
          y >= double(rect.Top()) - kSearchHitTolerance && y <= double(rect.Bottom()) + kSearchHitTolerance)
        return index;
    return -1;
  }

  // An index outside the list, such as the -1 of an empty selection, gives a default object, so
  // callers need no check of their own.
  dtpObjectDetail getObject(int32 index) const override {
    return index >= 0 && index < getCount() ? items[std::size_t(index)].detail : dtpObjectDetail();
  }

  bool hasPreview(int32 index) const override {
    return index >= 0 && index < getCount() && !items[std::size_t(index)].previewPath.empty();
  }

  // The index must lie within the list, as it does in the drawing loop. A picture is kept once
  // made; if making it fails, the next call tries again. The record returned belongs to the item
  // and is gone once the list is replaced.
  AGMImageRecord* getImage(int32 index) override {
    Item& item = items[std::size_t(index)];
    if (!item.picture) {
      if (!item.previewPath.empty())
        item.picture = inZOLTImageSearchPictures::makeImagePreview(item.previewPath);
      else if (!item.iconName.empty())
        item.picture = inZOLTImageSearchPictures::makeIconPreview(item.iconName);
    }
    return item.picture ? &item.picture->record : nullptr;
  }

  void clearHitRects() override { hitRects.clear(); }
  void addHitRect(const PMRect& rect, int32 index) override { hitRects.emplace_back(rect, index); }

  // Both the old and the new item are invalidated, since each changes its look. An index of -1, as
  // from a click in a gap, clears the selection, and observers are told even when the index stays
  // the same.
  void selectItem(int32 index) override {
    invalidateItem(selected);
    selected = index < getCount() ? index : -1;
    invalidateItem(selected);
    notify(searchIDs::kSelectionChangedMessage);
  }

  int32 getSelectedIndex() const override { return selected; }

 private:
  // One displayed object. downloadPreviews fills either the preview path or the icon name; the
  // picture is made from whichever is set.
  struct Item {
    dtpObjectDetail detail;
    std::wstring previewPath;
    std::wstring iconName;
    std::unique_ptr<inZOLTImageSearchPictures::Picture> picture;
  };

  // Previews are resolved before the observers hear of the change, so they find a complete list.
  // The selection is dropped because an old index would now mean a different object.
  void showObjects(std::vector<dtpObjectDetail> objects) {
    items.clear();
    items.reserve(objects.size());
    for (dtpObjectDetail& object : objects) items.push_back(Item{std::move(object), {}, {}, nullptr});
    downloadPreviews();
    selected = -1;
    notify(searchIDs::kSelectionChangedMessage);
    notify(searchIDs::kResultListChangedMessage);
  }

  // Sends one request list for all the assets and gives the remaining items their icon at once.
  // The vector asked ties replies to items: with a classification followed by two assets it holds
  // 1 and 2, so reply 0 belongs to item 1.
  bool downloadPreviews() {
    dtpUIDBFacade& facade = dtpUIDBFacade::getInstance();
    const dtpVersionDetail& version = facade.getCurrentVersion();
    std::vector<dtpObjectDetailRequest> requests;
    std::vector<std::size_t> asked;
    for (std::size_t i = 0; i < items.size(); ++i) {
      Item& item = items[i];
      if (indtpUIDBInterface::getObjectTypeKind(item.detail.objectRef) != kSearchDataAssetKind) {
        item.iconName = item.detail.userTypeID;
        continue;
      }
      dtpObjectDetailRequest request(version.workspaceID, version.contextID, item.detail.objectRef,
                                     facade.getContextID(), std::wstring(), std::wstring());
      dtpObjectDetailSelector& selector = request.getSelector();
      selector.allAttributes = true;
      selector.allAssets = true;
      selector.assetForm = 1;
      requests.push_back(std::move(request));
      asked.push_back(i);
    }
    if (requests.empty()) return true;
    std::vector<dtpObjectDetail> replies = facade.getObjectList(requests);
    // Replies are matched by position alone, so with a different number none can be assigned. The
    // assets then have neither path nor icon, and the grid marks them with the red line.
    if (replies.size() != requests.size()) {
      dtpErrorAlert(DTP_SRC, "0xa7b00kZOLTImageSearchUnexpectedReplyKey");
      return false;
    }
    for (std::size_t k = 0; k < replies.size(); ++k) {
      Item& item = items[asked[k]];
      dtpObjectDetail& reply = replies[k];
      // An asset without content falls back to the icon of its type, like an object that is no
      // asset.
      if (reply.assets.empty() || reply.assets.front().content.empty()) {
        item.iconName = item.detail.userTypeID;
        continue;
      }
      item.previewPath =
          inZOLTAssetUtils::getAssetDetailIncID(version.contextID, version.workspaceID, reply.assets.front(), true);
      // Just the attribute values are taken over; name and reference stay those of the listed
      // object.
      item.detail.attributeValues = std::move(reply.attributeValues);
    }
    return true;
  }

  // A negative index means no item, and an item without a rectangle from the last drawing causes
  // no redraw.
  void invalidateItem(int32 index) {
    if (index < 0) return;
    InterfacePtr<IControlView> view(this, PMIID(IControlView::kDefaultIID));
    if (!view) {
      dtpSoftwareAssert(DTP_SRC, "controlView");
      return;
    }
    // The host redraws whole views: one invalidation per rectangle of the item.
    for (const auto& [rect, at] : hitRects)
      if (at == index) view->Invalidate();
  }

  // The change goes out through the subject on this same object, under the protocol that observers
  // of the data attach to.
  void notify(uint32 change) {
    InterfacePtr<ISubject> subject(this, PMIID(ISubject::kDefaultIID));
    if (!subject) {
      dtpSoftwareAssert(DTP_SRC, "subject");
      return;
    }
    subject->Change(ClassID(change), PMIID(searchIDs::kDataProtocol), this);
  }

  std::vector<Item> items;
  // Filled by the view while it draws, and valid until the next drawing clears it.
  std::vector<std::pair<PMRect, int32>> hitRects;
  int32 selected = -1;
  // Empty until a classification is first opened.
  dtpObjectDetail classification;
};

ZHOST_IMPLEMENTATION(inZOLTImageSearchWidgetData, 0xA7B86);
