#pragma once
// Planned pages of the stand-in server's sample plan mounted into a real host
// document of three pages (numbers 1 to 3) with the layers "Products" and
// "Notes", with the page template from the server open.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../documentCache/DocumentCacheFixture.h"
#include "../support/LogicEventObserver.h"
#include "../support/PageItemDocument.h"
#include "../support/StoryText.h"
#include "ILayout.h"
#include "dtpFlatPlanHandler.h"
#include "dtpObjectDetailRequest.h"
#include "dtpObjectRetrievalInterface.h"
#include "dtpPageItem.h"
#include "dtpPageItemIterator.h"
#include "dtpPageItemIteratorFilter.h"
#include "inZOLTPageItemHelper.h"

// One top-level frame of the destination as the tests compare it.
struct MountedFrame {
  UID uid = kInvalidUID;  // grows with creation
  int page = -1;          // page index
  std::string layer;
  std::string text;
  bool isText = false;
  int frameType = 0;
  int noteState = 0;
  std::string noteID;
  std::string plan;    // planned page of the place record
  std::string cellID;  // planned cell of the place record
  std::string object;  // placed object of the place record
  double left = 0;     // millimetres from the page's top-left corner
  double top = 0;
};

inline std::string flatNarrow(const std::wstring& text) { return dtpZOLTStringUtils::toUTF8(text); }

class FlatPlanTest : public DocumentCacheTest {
 protected:
  static constexpr double kMM = 72.0 / 25.4;

  void SetUp() override {
    DocumentCacheTest::SetUp();
    dest = std::make_unique<PageItemDocument>("flat-destination");
    // A4 pages like the templates': copies keep their place on the page.
    InterfacePtr<ICommand> size(CmdUtils::CreateCommand(ClassID(kSetPageSizeCmdBoss)));
    InterfacePtr<IPageSizeCmdData>(size, PMIID(IPageSizeCmdData::kDefaultIID))->Set(595.276, 841.89);
    size->SetItemList(UIDList(dest->doc));
    ASSERT_EQ(CmdUtils::ProcessCommand(size), kSuccess);
    dest->newLayer("Products", false);
    dest->newLayer("Notes", false);
    InterfacePtr<ICommand> pages(CmdUtils::CreateCommand(ClassID(kNewPageCmdBoss)));
    InterfacePtr<INewPageCmdData>(pages, PMIID(INewPageCmdData::kDefaultIID))->Set(UIDRef(dest->db(), dest->spread(0)), 2, 1);
    ASSERT_EQ(CmdUtils::ProcessCommand(pages), kSuccess);
    destination = std::make_unique<dtpDocument>(new inZOLTDocumentHelper(dest->doc));
    ASSERT_EQ(destination->getDocumentHelper()->getNumPages(), 3);
    prepareTemplate();
  }
  void TearDown() override {
    pageTemplate.reset();
    destination.reset();
    dest.reset();
    DocumentCacheTest::TearDown();
  }

  static dtpObjectDetail plannedPage(const std::wstring& id) {
    const dtpObjectDetailRequest request(dtpWorkspaceID(L"Main"), dtpContextID(L"EN"),
                                         dtpZOLTObjectRef(id, L"Planned Page"), dtpContextID(L"EN"), std::wstring(),
                                         std::wstring());
    return dtpObjectRetrievalInterface::getInstance().getSingleObjectDetail(request, true);
  }

  // The page template as the server serves it: its frames carry their frame
  // types and order numbers, as a template author sets them with the plug-in.
  void prepareTemplate() {
    pageTemplate = dtpCachedDoc::open(dtpContextID(L"EN"), dtpWorkspaceID(L"Main"),
                                      dtpZOLTObjectRef(L"TPL-FLATPAGE", L"DTPDocument"), dtpCachedDoc::kPlaceMode);
    ASSERT_NE(pageTemplate, nullptr);
  }

  // The top-level frames of the destination, page by page.
  std::vector<MountedFrame> frames() {
    std::vector<MountedFrame> found;
    dtpDocumentHelper* helper = destination->getDocumentHelper();
    for (int32_t page = 0; page < helper->getNumPages(); ++page) {
      double rect[4];
      helper->getPageNCoordinates(helper->getPageNumber(page), rect);
      for (dtpPageItem* item : dtpFlatPlanHandler::getItemsOnPage(helper, page)) {
        MountedFrame frame;
        frame.page = page;
        frame.layer = flatNarrow(item->getLayerName());
        if (auto* host = dynamic_cast<inZOLTPageItemHelper*>(item->getPageItemHelper())) {
          frame.uid = host->getUIDRef().GetUID();
          frame.isText = item->getTextHelper() != nullptr;
          if (frame.isText) frame.text = shownStoryText(host->getUIDRef());
        }
        const dtpZOLTPageItemDataHolder& data = item->getZOLTPageItemData();
        frame.frameType = data.FT;
        frame.noteState = data.SR;
        frame.noteID = flatNarrow(data.NID);
        const dtpZOLTPlaceDataHolder place = item->getPlaceDataHolder();
        frame.plan = flatNarrow(place.PL);
        frame.cellID = flatNarrow(place.CID);
        frame.object = flatNarrow(place.O.objectID);
        double l, t, r, b;
        item->getBounds(l, t, r, b, false, false);
        frame.left = (l - rect[0]) / kMM;
        frame.top = (t - rect[1]) / kMM;
        found.push_back(frame);
        delete item;
      }
    }
    std::sort(found.begin(), found.end(),
              [](const MountedFrame& a, const MountedFrame& b) { return a.uid.Get() < b.uid.Get(); });
    return found;
  }
  std::vector<std::string> texts(int page) {
    std::vector<std::string> shown;
    for (const MountedFrame& frame : frames())
      if (frame.page == page) shown.push_back(frame.text);
    return shown;
  }

  std::unique_ptr<PageItemDocument> dest;
  std::unique_ptr<dtpDocument> destination;
  std::unique_ptr<dtpCachedDoc> pageTemplate;
};
