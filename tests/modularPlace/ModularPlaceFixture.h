#pragma once
// Modules of the stand-in server's catalogue placed into a real destination
// document: the module template TPL-MODULE (an image, the name, a description
// that grows with its text, the price) for the border shears P-SHEARS, on
// destination pages of two columns of 264 points with a gutter of 12.
// Text follows the stand-in composer: 6 points a character, 12 a line.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "../support/PlaceFixture.h"
#include "../support/StoryText.h"
#include "dtpCachedDoc.h"
#include "dtpModularPlaceHandler.h"
#include "dtpPageItem.h"
#include "dtpPageItemIDData.h"
#include "dtpPageItemIterator.h"
#include "dtpPageItemIteratorFilter.h"
#include "inZOLTPageFactory.h"

using ModuleBox = std::array<double, 4>;

// The page of 612 x 792 lies centred on the pasteboard's origin; its margins are 36.
constexpr double kColumnTop = -360, kColumnBottom = 360;
constexpr double kColumn0Left = -270, kColumn1Left = 6;

class ModularPlaceFixture : public PlaceFixture {
 public:
  struct Frame {
    std::string type;  // "ASSET", "TEXT"
    int page = -1;
    ModuleBox box{};
    std::string text;  // host markers shown as '|'
    std::wstring objectID;  // of its link data
  };

 protected:

  void SetUp() override {
    PlaceFixture::SetUp();
    // Without a version: the stand-in server answers attribute values only
    // for requests without one.
    placeData = dtpPlaceData();
    placeData.setContextID(dtpContextID(L"EN"));
    placeData.setWorkspaceID(dtpWorkspaceID(L"Main"));
    placeData.addObjectPlace(dtpZOLTObjectRef(L"P-SHEARS", L"Product"));
    placeData.setMountType(2);
    placeData.setMountSource(L"TPL-MODULE");
    placeData.setMountPosition(kColumn0Left, kColumnTop);
    setColumns(0, {0, 264, 276, 540});
  }
  void TearDown() override {
    moduleTemplate.reset();
    PlaceFixture::TearDown();
  }

  // The module template, opened once through the document cache.
  dtpDocument* templateDocument() {
    if (!moduleTemplate) moduleTemplate = dtpCachedDoc::openPlaceDataDocument(placeData, *destDoc);
    return moduleTemplate.get();
  }
  std::unique_ptr<dtpModularPlaceHandler> handlerFor(dtpPlaceData& data) {
    return std::make_unique<dtpModularPlaceHandler>(templateDocument(), destDoc.get(), &data);
  }
  bool place(dtpPlaceData& data) { return handlerFor(data)->place(); }

  // The frames of the destination in iteration order.
  std::vector<Frame> frames() const {
    std::vector<Frame> found;
    const dtpPageItemIteratorFilter filter(true, true, true, false, false, false, true, false, false, false);
    std::unique_ptr<dtpPageItemIterator> it = inZOLTPageFactory::createPageItemIterator(filter, destDoc.get());
    while (it && it->next()) {
      std::unique_ptr<dtpPageItem> item(it->getCurrentItem());
      if (!item) continue;
      Frame frame;
      frame.type = item->getTypeName();
      frame.page = it->getPageIndex();
      item->getBounds(frame.box[0], frame.box[1], frame.box[2], frame.box[3], false, false);
      const dtpPageItemIDData id(item.get());
      const UIDRef* ref = id.getUIDRef();
      if (frame.type == "TEXT" && ref) frame.text = shownStoryText(*ref);
      frame.objectID = item->getZOLTPageItemData().O.objectID;
      found.push_back(frame);
    }
    return found;
  }
  // The tops of the frames, by the order they were found.
  static std::vector<double> tops(const std::vector<Frame>& found) {
    std::vector<double> result;
    for (const Frame& frame : found) result.push_back(frame.box[1]);
    return result;
  }

  std::unique_ptr<dtpCachedDoc> moduleTemplate;
};
