// The place entry: which placement a request gets, which handler places each
// object, and what happens without a template.

#include <string>
#include <utility>
#include <vector>

#include "../support/LogicEventObserver.h"
#include "../support/PlaceFixture.h"
#include "dtpGalleyPlaceHandler.h"
#include "dtpLog.h"
#include "dtpLayoutPlaceHandler.h"
#include "dtpModularPlaceHandler.h"
#include "dtpPageItemIteratorFilter.h"
#include "dtpPlaceHandler.h"
#include "dtpProcessFolderChange.h"
#include "inZOLTPageFactory.h"

namespace {

using MountEvents = std::vector<std::pair<int, std::string>>;

// Sends placement requests through the place entry and uses the mount events it raises to tell
// what happened. An observer notes each before and after event together with the kind of handler
// it names; the before event has none yet, and the after event names the one that did the work.
// Around this the tests check how far the request's index advanced, which alerts appeared and what
// kind of frame was made. A request counts as finished once its index equals the number of
// entries.
std::string handlerKind(const dtpPlaceHandler* handler) {
  if (!handler) return "none";
  // The first cast that fits decides, so a class derived from another in this chain would have to
  // be tested before its base.
  if (dynamic_cast<const dtpGalleyPlaceHandler*>(handler)) return "galley";
  if (dynamic_cast<const dtpLayoutPlaceHandler*>(handler)) return "layout";
  if (dynamic_cast<const dtpModularPlaceHandler*>(handler)) return "modular";
  return "other";
}

class PlaceEntryTest : public PlaceFixture {
 protected:
  // The mount events raised while the request is placed, with the kind of
  // handler each names.
  MountEvents placeRecording(dtpPlaceData& data) {
    MountEvents seen;
    // The lambda holds seen by reference; the observer is declared after it and is therefore
    // destroyed first.
    LogicEventObserver observer([&](dtpZOLTLogicEvent& event) {
      if (event.getType() == dtpZOLTLogicEvent::kBeforeMount || event.getType() == dtpZOLTLogicEvent::kAfterMount)
        seen.emplace_back(event.getType(), handlerKind(event.getPlaceHandler()));
    });
    // The result is dropped here, so tests that need it call the entry once more themselves.
    dtpPlaceHandler::placeCurrentEntry(destDoc.get(), data, L"");
    return seen;
  }
};

}  // namespace

TEST_F(PlaceEntryTest, AFinishedRequestAnswersFalseAndAsksNothing) {
  // One past the last entry, the state a request is in when everything has been handled.
  placeData.setCurrentIndex(placeData.getPlaceEntryCount());
  server->clearRequests();
  EXPECT_TRUE(placeRecording(placeData).empty());
  EXPECT_FALSE(dtpPlaceHandler::placeCurrentEntry(destDoc.get(), placeData, L""));
  // The requests were cleared before both calls, so neither of them may have contacted the server.
  EXPECT_TRUE(server->requests().empty());
  EXPECT_TRUE(zhost::testing::alerts().empty());
}

TEST_F(PlaceEntryTest, EachObjectGoesThroughTheHandlerItsRequestAsksFor) {
  saveTemplate("local.indd", nullptr);
  struct Case {
    const char* what;
    bool inGalley;
    int32_t mountType;
    const wchar_t* source;
    const char* handler;
  };
  // The galley option outranks the mount type: type 3 with DOC-GARDEN goes to the layout handler
  // on its own but to the galley handler in a galley. In the same way local.indd with type 1 is
  // modular only outside a galley.
  const Case cases[] = {
      {"in a galley", true, 1, L"local.indd", "galley"},
      {"a layout: a server document", false, 3, L"DOC-GARDEN", "layout"},
      {"a layout placed in a galley", true, 3, L"DOC-GARDEN", "galley"},
      {"a template by name: modules", false, 1, L"local.indd", "modular"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dtpPlaceData data = productPlaceData(L"P-SPADE");
    // A second object makes the limit visible: the index has to stop at 1 although another entry
    // is waiting.
    data.addObjectPlace(dtpZOLTObjectRef(L"P-RAKE", L"Product"));
    data.setPlaceOptions(false, c.inGalley, false, 0);
    data.setMountType(c.mountType);
    data.setMountSource(c.source);
    // One object per call, whatever its handler made of it.
    data.setEntryLimit(1);
    // A single pair of events also proves that the second object was not started.
    const MountEvents expected = {{dtpZOLTLogicEvent::kBeforeMount, "none"},
                                  {dtpZOLTLogicEvent::kAfterMount, c.handler}};
    EXPECT_EQ(placeRecording(data), expected) << takeLog();
    EXPECT_EQ(data.getCurrentIndex(), 1u);
  }
}

TEST_F(PlaceEntryTest, AnObjectWhoseTemplateCopiesNothingLetsTheNextOnesBePlacedAndIsCounted) {
  saveTemplate("empty.indd", nullptr);
  dtpPlaceData data = productPlaceData(L"P-SPADE");
  data.addObjectPlace(dtpZOLTObjectRef(L"P-RAKE", L"Product"));
  data.setMountType(1);
  data.setMountSource(L"empty.indd");
  const MountEvents each = {{dtpZOLTLogicEvent::kBeforeMount, "none"},
                            {dtpZOLTLogicEvent::kAfterMount, "modular"}};
  // No entry limit is set, so one call runs through both objects and raises before, after, before,
  // after.
  MountEvents both = each;
  both.insert(both.end(), each.begin(), each.end());
  EXPECT_EQ(placeRecording(data), both) << takeLog();
  EXPECT_EQ(data.getCurrentIndex(), 2u);
  // An empty result is counted for each object, but it does not hold back the index, which has
  // reached 2.
  EXPECT_EQ(data.getEmptyPlacements(), 2);
  EXPECT_TRUE(alerted("0xa7a00kZOLTNoDataMountedKey"));

  // The engines take it as placed.
  data.setCurrentIndex(0);
  EXPECT_TRUE(dtpPlaceHandler::placeCurrentEntry(destDoc.get(), data, L""));
}

TEST_F(PlaceEntryTest, WithoutATemplateNothingIsPlacedAndTheEntryStays) {
  // The entry is the place handler's: its source file's rule takes it, while
  // the rule of the file holding the place entry names no existing target.
  writeFile(optionsFile(), "<dtpLogOptions>\n<dtpLogFile targetName=\"main\" file=\"" +
                               (processFolder() / "logs" / "main.log").string() +
                               "\" maxsize=\"10M\" skipHeader=\"1\" />\n"
                               "<dtpLogRule category=\"generic/placeHandling/dtpPlaceHandler.cpp\" "
                               "level=\"warning\" target=\"main\" />\n"
                               "<dtpLogRule category=\"generic/placeHandling/dtpPlaceHandlerEntry.cpp\" "
                               "level=\"warning\" target=\"nowhere\" />\n</dtpLogOptions>\n");
  // Has to run after the options are written and before the placement, whose warning is looked for
  // in the log at the end.
  dtpLog::getInstance().update(&dtpProcessFolderChange::instance());
  placeData.setMountType(1);
  placeData.setMountSource(L"missing.indd");
  // No after event follows, because without a template no handler gets to place anything.
  const MountEvents expected = {{dtpZOLTLogicEvent::kBeforeMount, "none"}};
  EXPECT_EQ(placeRecording(placeData), expected);
  // Unlike a template that copies nothing, a missing template leaves the index where it was, so
  // the next call meets the same entry and fails again.
  EXPECT_EQ(placeData.getCurrentIndex(), 0u);
  EXPECT_FALSE(dtpPlaceHandler::placeCurrentEntry(destDoc.get(), placeData, L""));
  ASSERT_FALSE(zhost::testing::alerts().empty());
  EXPECT_TRUE(alerted("0xa7a00kZOLTNoTemplateNotPlaced")) << testing::PrintToString(alertTexts());
  EXPECT_TRUE(alerted("Template name: missing.indd Override default: 0 Template path: " + templates.string()))
      << testing::PrintToString(alertTexts());  EXPECT_NE(logText().find("Template name: missing.indd"), std::string::npos) << logText();
}

TEST_F(PlaceEntryTest, AnAssetObjectOfAPlainMountIsPlacedAsAnAsset) {
  struct Case {
    const char* what;
    int32_t mountType;
    std::string frameType;
  };
  // The object is the same asset in both cases; the mount type alone decides which frame is made
  // for it.
  const Case cases[] = {
      {"mount type 0: the asset's frame", 0, "ASSET"},
      {"another mount type: a text frame", 2, "TEXT"},
  };
  const dtpPageItemIteratorFilter anyFrame(true, true, false, false, false, false, false, false, false, false);
  // Each case mounts 200 points lower than the one before, so the lookup cannot hit the earlier
  // case's frame: the first looks at 150, the second at 350.
  double y = 100;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dtpPlaceData data = productPlaceData(L"P-SPADE");
    // The helper fills in a product entry, which has to go so that the asset is the only thing
    // placed.
    data.clearPlaceEntries();
    data.addAttribPlace(dtpZOLTObjectRef(L"A-SPADE", L"Asset"), dtpAttribID(L"Description"), 1);
    data.setMountType(c.mountType);
    data.setMountPosition(px(100), py(y));
    dtpPlaceHandler::placeCurrentEntry(destDoc.get(), data, L"");
    // Looks 50 points right of and below the mount position, a spot inside the new frame rather
    // than on its corner.
    std::unique_ptr<dtpPageItem> made = inZOLTPageFactory::findPageItemAtPosition(destDoc.get(), px(150), py(y + 50),
                                                                                  anyFrame, L"");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->getTypeName(), c.frameType);
    y += 200;
  }
}
