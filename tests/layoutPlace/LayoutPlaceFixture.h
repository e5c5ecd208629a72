#pragma once
// Layout, page pickup and galley placements against the stand-in server and
// real host documents: a destination document whose layers are those the
// catalogue's versions map to, templates from the server's document cache or
// built here with link data, and what the placement left on the destination
// read back frame by frame.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "../documentCache/DocumentCacheFixture.h"
#include "../support/LogicEventObserver.h"
#include "../support/PageItemDocument.h"
#include "../support/StoryText.h"
#include "dtpDocument.h"
#include "dtpPageItem.h"
#include "dtpPageItemIterator.h"
#include "dtpPageItemIteratorFilter.h"
#include "dtpPlaceData.h"
#include "dtpScriptFolderObserver.h"
#include "dtpZOLTLogicEvent.h"
#include "dtpZOLTPageItemDataHolder.h"
#include "dtpZOLTPlaceDataHolder.h"
#include "inZOLTDocumentHelper.h"
#include "inZOLTLogicUtils.h"
#include "inZOLTPageFactory.h"
#include "inZOLTPageItemHelper.h"
#include "indtpZOLTLogicEvent.h"

// One frame of a document as a placement left it.
struct PlacedFrame {
  UIDRef ref;
  std::string type;
  std::string layer;
  int pageIndex = -1;
  double left = 0, top = 0, right = 0, bottom = 0;
  dtpZOLTPageItemDataHolder data;
  dtpZOLTPlaceDataHolder place;
  std::string text;
};

class LayoutPlaceTest : public DocumentCacheTest {
 protected:
  void SetUp() override {
    DocumentCacheTest::SetUp();
    if (HasFatalFailure()) return;
    resetEvents();
    startLog({{"dtpLayoutPlaceHander", "debug"},
              {"dtpGalleyPlaceHandler", "debug"},
              {sourceCategory("generic/placeHandling/dtpLayoutPlaceHandler.cpp"), "info"},
              {sourceCategory("generic/placeHandling/dtpPagePickupPlaceHandler.cpp"), "info"},
              {sourceCategory("generic/placeHandling/dtpGalleyPlaceHandler.cpp"), "info"}});
    newDestination();
  }
  // A new destination document of one page whose layer is "Products".
  virtual void newDestination() {
    destDoc.reset();
    destination = std::make_unique<PageItemDocument>("destination");
    renameLayer(*destination, 0, "Products");
    destDoc = std::make_unique<dtpDocument>(new inZOLTDocumentHelper(destination->doc));
  }
  void TearDown() override {
    destDoc.reset();
    resetEvents();
    DocumentCacheTest::TearDown();
  }
  static void resetEvents() {
    dtpZOLTLogicEvent::resetForTesting();
    indtpZOLTLogicEvent::resetForTesting();
    dtpScriptFolderObserver::resetForTesting();
  }

  static void renameLayer(const PageItemDocument& doc, int32 index, const char* name) {
    InterfacePtr<ICommand> rename(CmdUtils::CreateCommand(ClassID(kRenameLayerCmdBoss)));
    rename->SetItemList(UIDList(doc.db(), doc.layer(index)));
    InterfacePtr<IStringData>(rename, PMIID(IStringData::kDefaultIID))->Set(PMString(name));
    ASSERT_EQ(CmdUtils::ProcessCommand(rename), kSuccess);
  }

  // The top-left corner of a page in pasteboard points.
  static PMPoint pageOrigin(const dtpDocument& document, int32_t pageIndex) {
    dtpPageInfo info;
    document.getDocumentHelper()->getPageInfo(info, pageIndex);
    return PMPoint(info.bounds.left, info.bounds.top);
  }

  // A place request of the standard version for one object.
  static dtpPlaceData placeDataFor(const dtpZOLTObjectRef& object, double x, double y,
                                   const std::vector<std::wstring>& versions = {L"VER-STD"}) {
    dtpPlaceData data;
    data.setContextID(dtpContextID(L"EN"));
    data.getVersionDetail().versionObjectID = versions.front();
    data.getVersionDetail().contextID = dtpContextID(L"EN");
    data.getVersionDetail().workspaceID = dtpWorkspaceID(L"Main");
    for (const std::wstring& version : versions) data.addVersionID(version);
    data.addObjectPlace(object);
    data.setMountPosition(x, y);
    return data;
  }

  static std::unique_ptr<dtpCachedDoc> openTemplate(const wchar_t* objectID) {
    return dtpCachedDoc::open(dtpContextID(L"EN"), dtpWorkspaceID(L"Main"), dtpZOLTObjectRef(objectID, L"Asset"),
                              dtpCachedDoc::kPlaceMode);
  }

  // Every top-level frame of the document, from the top down, left to right
  // (copies come in no particular order).
  static std::vector<PlacedFrame> framesOf(const dtpDocument& document) {
    std::vector<PlacedFrame> frames;
    const dtpPageItemIteratorFilter filter(1, 1, 1, 0, 0, 0, 1, 0, 0, 0);
    std::unique_ptr<dtpPageItemIterator> walk = inZOLTPageFactory::createPageItemIterator(filter, &document);
    while (walk && walk->next()) {
      std::unique_ptr<dtpPageItem> item(walk->getCurrentItem());
      if (!item) continue;
      PlacedFrame frame;
      auto* helper = dynamic_cast<inZOLTPageItemHelper*>(item->getPageItemHelper());
      frame.ref = helper ? helper->getFrameUIDRef() : UIDRef();
      frame.type = item->getTypeName();
      frame.pageIndex = walk->getPageIndex();
      frame.layer = dtpZOLTStringUtils::toUTF8(item->getLayerName());
      item->getBounds(frame.left, frame.top, frame.right, frame.bottom, false, false);
      frame.data = item->getZOLTPageItemData();
      frame.place = item->getPlaceDataHolder();
      if (item->getTextHelper()) frame.text = shownStoryText(frame.ref);
      frames.push_back(frame);
    }
    std::sort(frames.begin(), frames.end(), [](const PlacedFrame& a, const PlacedFrame& b) {
      return a.top != b.top ? a.top < b.top : a.left < b.left;
    });
    return frames;
  }

  // A new frame of the built document with its link data, bounds on page 0.
  static UIDRef linkedFrame(const PageItemDocument& doc, const PMRect& bounds, const dtpZOLTPageItemDataHolder& data,
                            int32 spreadIndex = 0, bool text = false) {
    UIDRef frame = text ? zhost::Text::createTextFrame(doc.spreadLayer(spreadIndex), bounds)
                        : doc.frame(bounds, spreadIndex);
    std::unique_ptr<dtpPageItem> item(inZOLTLogicUtils::createPageItem(frame));
    if (item) item->setZOLTPageItemData(data);
    return frame;
  }
  static dtpZOLTPageItemDataHolder linkTo(const wchar_t* objectID, const std::set<std::wstring>& versions = {}) {
    dtpZOLTPageItemDataHolder data;
    data.O = dtpZOLTObjectRef(objectID, L"Product");
    data.versions = versions;
    if (!versions.empty()) data.MO = *versions.begin();
    return data;
  }

  // The names of the events raised while the observer lived, in order.
  struct EventLog {
    LogicEventObserver observer{[this](dtpZOLTLogicEvent& event) {
      names.push_back(dtpZOLTStringUtils::toUTF8(event.getEventName(event.getType())));
      if (event.getType() == dtpZOLTLogicEvent::kCompletedMountItems && event.getMountItems())
        completed = event.getMountItems()->size();
    }};
    std::vector<std::string> names;
    std::size_t completed = 0;
  };

  std::unique_ptr<PageItemDocument> destination;
  std::unique_ptr<dtpDocument> destDoc;
};
