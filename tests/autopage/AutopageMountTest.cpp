// Mounting one item: the mount request, the server's mount settings, the item
// mount with its command sequence and part ends, rollback and added pages; and
// the three mount kinds that reach it.

#include <algorithm>
#include <functional>

#include "AutopageFixture.h"
#include "../support/LogicEventObserver.h"
#include "dtpZOLTCommandSequence.h"
#include "inZOLTPageFactory.h"

using ::testing::HasSubstr;

namespace {
// Both sides of the tests use this path: mountedObjects filters the recorded requests by it and
// the canned answers are registered under it. The two must agree, or an answer would not reach the
// call it is meant for.
const std::string kRetrievalService = "/IntegrationAPI/ObjectRetrievalWS";
// Besides being the item the tests mount, this reference is written into hand-made place records
// as the mount object. That is how a test recognises the frames that belong to the mount.
const dtpZOLTObjectRef kFirstItem(L"AP-001", L"Product");
}  // namespace

// The helpers take the engine as an argument because many tests build a new one for each table
// row, while the server belongs to the fixture and outlives them. Requests recorded for one row
// are therefore still there for the next unless they are cleared.
class AutopageMountTest : public dtpAutoPlaceHandler2Test {
 protected:
  // The objects whose mount settings were asked for, in order.
  std::vector<std::string> mountedObjects() const {
    std::vector<std::string> objects;
    for (const auto& request : server->requestsTo(kRetrievalService)) {
      // The closing bracket is part of the search text, so a longer element name such as
      // getMountSettingsResponse does not match. The opening bracket is left out, so the call is
      // found with whatever namespace prefix it carries.
      const std::size_t call = request.body.find("getMountSettings>");
      // The search starts at the call, so an objectID that stands earlier in the envelope is not
      // picked up. If the call was not found the start is npos, and find then answers npos as
      // well.
      const std::size_t at = request.body.find("<objectID>", call);
      // Other calls go to the same service, such as the one for the object list. They are passed
      // over here and do not count as mounts.
      if (call == std::string::npos || at == std::string::npos) continue;
      // The 10 is the length of the tag <objectID>. With the tag at 200 and the value AP-001, the
      // value starts at 210, the next bracket is at 216, and 216 - 200 - 10 gives the six
      // characters.
      const std::size_t end = request.body.find('<', at + 10);
      objects.push_back(request.body.substr(at + 10, end - at - 10));
    }
    return objects;
  }
  void answerMountSettings(const std::string& attributes, const std::string& entries) {
    // The attributes land on the result element and the entries follow its status, so a caller can
    // pass sectionRules elements in the entries as well as value elements. The status is fixed to
    // OK; a test that needs another one fills a dtpMount::Response by hand.
    server->answerRaw(kRetrievalService,
                      ZoltTestServer::envelope("<obj:getMountSettingsResponse><result " + attributes +
                                               "><status>OK</status>" + entries +
                                               "</result></obj:getMountSettingsResponse>"));
  }
  static dtpMount::Request requestFor(Engine& e, const dtpZOLTObjectRef& object, int32_t nth = 0) {
    return e.initMountRequest(object, nth, dtpAutoPlaceHandler2::AUTOPAGE_SECTION_RANGE_MOUNT);
  }
  // Mounts the item with the server's settings, changed as given; what
  // handleItemMount answers.
  static bool mount(Engine& e, const dtpZOLTObjectRef& object, int32_t nth = 0,
                    const std::function<void(dtpMount::Info&)>& change = {}) {
    // The request is built before the server is asked, so it holds the position the engine had
    // before the mount. The same request then goes to both getMountResponse and handleItemMount.
    dtpMount::Request request = requestFor(e, object, nth);
    dtpMount::Response response;
    e.getMountResponse(request, response);
    // The change runs after the server's settings are in the response and before the mount reads
    // them, once for each entry. An empty std::function must not be called, hence the test.
    if (change)
      for (dtpMount::Info& info : response.mountInfos) change(info);
    // These receive what handleItemMount writes back, and the helper drops them. A test that needs
    // them, or needs other flags, calls handleItemMount itself, as the reflow case does with false
    // as the fourth argument.
    std::wstring section, source;
    dtpZOLTObjectRef restart;
    return e.handleItemMount(response, request, false, true, section, 0, 0, 0, restart, source, false, false, false);
  }
  // Places the first item at the start of a section range; what
  // handleObjectAutoPlace answers.
  static int32_t placeFirstItem(Engine& e, dtpZOLTObjectRef restart, bool lastFlag) {
    // The restart object comes in by value, so whatever the handler does to it stays in this
    // helper and the caller's table row keeps its reference. Justification, section and source are
    // dropped too.
    int32_t justification = -1;
    std::wstring section, source;
    return e.handleObjectAutoPlace(kFirstItem, 0, 0, justification, section, restart, source, 0, 0, 0,
                                   dtpAutoPlaceHandler2::AUTOPAGE_SECTION_RANGE_MOUNT, false, false, false, false,
                                   lastFlag);
  }
};

// Having nothing to mount is not a failure: handleItemMount answers true here. It answers false
// when the document part has ended, which AnItemIsMountedInOneCommandSequence checks.
TEST_F(AutopageMountTest, ResponsesThatMountNothingLeaveTheDocumentAlone) {
  struct Case {
    const char* name;
    const wchar_t* status;
    std::vector<int32_t> options;
  } cases[] = {
      {"a status other than OK", L"Object not found", {1}},
      {"a single entry without mount", L"OK", {dtpMount::Info::kNoMount}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto engine = makeEngine(L"<autopage2 V=\"VER-STD\"/>");
    startSection(*engine);
    dtpMount::Response response;
    // The response is filled by hand and the server is not asked. In the first row the entry has
    // option 1, the option of the series' own entry in the server's settings, so the status is
    // what keeps it from being mounted.
    response.status = c.status;
    for (int32_t option : c.options) {
      response.mountInfos.emplace_back();
      response.mountInfos.back().mountOption = option;
    }
    dtpMount::Request request = requestFor(*engine, kFirstItem);
    // This local hides the fixture's section(engine) accessor for the rest of the scope. Code that
    // needs the section's state has to read it before this declaration or in another scope.
    std::wstring section, source;
    dtpZOLTObjectRef restart;
    EXPECT_TRUE(engine->handleItemMount(response, request, false, true, section, 0, 0, 0, restart, source, false,
                                        false, false));
    // The first real mount is what makes the destination document, so a null helper shows that the
    // response was turned down before that point.
    EXPECT_EQ(engine->getDestDoc().getDocumentHelper(), nullptr);
    EXPECT_EQ(gCurrentMount, nullptr);
  }
}

TEST_F(AutopageMountTest, TheRequestCarriesThePositionAndTheSection) {
  // The firstPage value of 4 is what the page number is expected to come from, both before the
  // document exists and on its first page.
  auto engine = makeEngine(L"<autopage2 V=\"VER-STD\" firstPage=\"4\" processInternalID=\"RUN-1\"/>");
  // Without a document: the page the section will start at, and no section.
  dtpMount::Request before = requestFor(*engine, kFirstItem, 5);
  EXPECT_EQ(before.pageNumber, 4);
  EXPECT_TRUE(before.section.isEmpty());
  EXPECT_EQ(before.processInternalID, L"RUN-1");
  EXPECT_EQ(before.version.versionObjectID, L"VER-STD");
  const dtpZOLTObjectRef sectionRef = dtpZOLTObjectRef::createPublicationSectionObjectRef(L"SEC-AUTOPAGE");
  dtpMount::Request forSection =
      engine->initMountRequest(sectionRef, 5, dtpAutoPlaceHandler2::AUTOPAGE_SECTION_RANGE_MOUNT);
  EXPECT_EQ(forSection.section, sectionRef) << "a section object is its own section";
  // The position 5 that was passed in is dropped: a section does not stand at a place within
  // itself.
  EXPECT_EQ(forSection.nthInSection, 0);

  startSection(*engine);
  engine->createDocFromPubTemplate();
  // The fixture accessors return references into the engine, so these assignments set up a
  // position in mid-page without mounting anything.
  nthOnPage(*engine) = 2;
  column(*engine) = 1;
  nthInColumn(*engine) = 1;
  // Monitoring has to be on before the message is logged, since the request takes the monitored
  // messages along with it.
  dtpLog::getInstance().startMonitoring();
  dtpLogMessage(DTP_SRC, kLogError, "earlier trouble");
  dtpMount::Request within = requestFor(*engine, kFirstItem, 5);
  EXPECT_EQ(within.pageNumber, 4);
  EXPECT_EQ(within.section, sectionRef);
  EXPECT_EQ(within.nthInSection, 5);
  EXPECT_EQ(within.nthOnPage, 2);
  EXPECT_EQ(within.column, 1);
  EXPECT_EQ(within.nthInColumn, 1);
  EXPECT_THAT(dtpZOLTStringUtils::toUTF8(within.previousRequestErrorMessages), HasSubstr("earlier trouble"));
  // rfind with position 0 can match at the start alone, so this checks that the text begins with
  // the element.
  EXPECT_EQ(within.previousRequestErrorMessages.rfind(L"<autopage2>", 0), 0u);
  EXPECT_TRUE(dtpLog::getInstance().getMonitoredMessages(false).empty()) << "taken with the request";
  // The log is one shared instance. Left on, monitoring would go on collecting messages in the
  // tests that run after this one.
  dtpLog::getInstance().stopMonitoring(true);
  // Placing automatically from an object names no section.
  EXPECT_TRUE(engine->initMountRequest(kFirstItem, 5, dtpAutoPlaceHandler2::AUTOPAGE_OBJECT_AUTO_PLACE)
                  .section.isEmpty());
}

// The first half takes the server's standard answer, the second a canned one with values outside
// what the template allows. Corrected values are expected in the response and, for spreads and
// minimum pages, in the engine's section too, so both must be kept in step.
TEST_F(AutopageMountTest, TheResponseIsKeptWithinTheTemplate) {
  auto engine = makeEngine(L"<autopage2 V=\"VER-STD\"/>");
  startSection(*engine);
  dtpMount::Request request = requestFor(*engine, kFirstItem);
  dtpMount::Response settings;
  engine->getMountResponse(request, settings);
  ASSERT_EQ(settings.mountInfos.size(), 1u) << "only the series' own entry";
  EXPECT_EQ(settings.mountInfos[0].mountOption, 1);
  EXPECT_EQ(settings.mountInfos[0].mountObject.assetRef.objectID, L"TPL-AUTOPAGE");
  EXPECT_EQ(settings.pubTemplateSpreadForLeftPage, 1) << "0 is no spread";
  EXPECT_EQ(section(*engine).fMinPages, 2) << "1 is too few";
  EXPECT_EQ(section(*engine).fDocStoreSectionID, L"SEC-GARDEN");

  // The template's page column is 720 points high: split sizes up to 360.
  answerMountSettings(
      "pubTemplateSpreadForLeftPage=\"2\" pubTemplateSpreadForRightPage=\"5\" continuationNotesSpread=\"-1\" "
      "minPages=\"5\"",
      "<value mountOption=\"1\" mountPosition=\"0\" objectTypeID=\"Product\" minFirstSplitSize=\"500\" "
      "minLastSplitSize=\"10\"/><value mountOption=\"2\" mountPosition=\"0\" objectTypeID=\"Product\"/>");
  // Emptying the log here makes sure the message about the split size at the end comes from the
  // second answer.
  takeLog();
  dtpMount::Response response;
  engine->getMountResponse(request, response);
  EXPECT_EQ(response.pubTemplateSpreadForLeftPage, 2);
  // A spread the template does not have falls back to 1, while the 2 for the left page exists and
  // is kept. The 5 is too high here; the -1 for the continuation notes is too low and ends at 1 as
  // well.
  EXPECT_EQ(response.pubTemplateSpreadForRightPage, 1);
  EXPECT_EQ(response.continuationNotesSpread, 1);
  EXPECT_EQ(section(*engine).fLeftSpread, 2);
  EXPECT_EQ(section(*engine).fRightSpread, 1);
  EXPECT_EQ(section(*engine).fMinPages, 5);
  ASSERT_EQ(response.mountInfos.size(), 2u);
  // The sizes arrive in millimetres and are compared in points. 500 mm is 500 * 72 / 25.4 = 1417.3
  // points, above half the column height, so it becomes 720 / 2 = 360.
  EXPECT_DOUBLE_EQ(response.mountInfos[0].minFirstSplitSize, 360);
  // 10 mm is 10 * 72 / 25.4 = 28.3465 points. That is below the limit of 360, so it is converted
  // and otherwise left as it is.
  EXPECT_NEAR(response.mountInfos[0].minLastSplitSize, 28.3465, 0.001);
  // The second entry names no split size. It stays at 0 and is not lifted to some minimum.
  EXPECT_DOUBLE_EQ(response.mountInfos[1].minFirstSplitSize, 0);
  EXPECT_THAT(takeLog(), HasSubstr("Min first split size too large, constraining to 360.000000 points"));
}

TEST_F(AutopageMountTest, AnItemIsMountedInOneCommandSequence) {
  auto engine = makeEngine(L"<autopage2 V=\"VER-STD\"/>");
  startSection(*engine);
  EXPECT_TRUE(mount(*engine, kFirstItem));
  ASSERT_NE(engine->getDestDoc().getDocumentHelper(), nullptr) << "the first mount makes the document";
  EXPECT_EQ(gCurrentMount, nullptr);
  EXPECT_EQ(engine->getNthOnPage(), 1);
  EXPECT_EQ(engine->getNthInColumn(), 1);
  const dtpPlaceData& place = engine->getPlaceData();
  EXPECT_EQ(place.getMountSource(), L"TPL-AUTOPAGE");
  EXPECT_EQ(place.getMountType(), 2);
  EXPECT_EQ(place.getAutopageMountObject(), kFirstItem);
  EXPECT_EQ(place.getSectionObjectID(), L"SEC-AUTOPAGE");
  EXPECT_FALSE(place.hasCurrentEntry()) << "the placement went past its entry";
  EXPECT_TRUE(place.getOverrideDefaultTemplate());
  EXPECT_EQ(mountedObjects(), std::vector<std::string>{"AP-001"});
  // The template's product block, its picture and its text, at the top of
  // the first column.
  int placedFrames = 0;
  // Both start far beyond any page coordinate, so the first frame found replaces them. If no frame
  // matched, the position checks below would fail too.
  double left = 1e9, top = 1e9;
  // The caller owns the items handed out here. The loop must delete each of them, also those that
  // do not belong to the mounted item.
  for (dtpPageItem* item : getItemsOnPage(engine->getDestDoc().getDocumentHelper(), 0)) {
    if (item->getPlaceDataHolder().AMO == kFirstItem) {
      ++placedFrames;
      double l = 0, t = 0, r = 0, b = 0;
      item->getBounds(l, t, r, b, false, false);
      left = std::min(left, l);
      top = std::min(top, t);
    }
    delete item;
  }
  // The two are the picture frame and the text frame of the product block, both marked with the
  // mounted object.
  EXPECT_EQ(placedFrames, 2);
  const dtpPagePlaceData columns = columnsOf(*engine, 0);
  EXPECT_DOUBLE_EQ(left, columns.columns.at(0).left);
  EXPECT_DOUBLE_EQ(top, columns.columns.at(0).top);

  // Once the document part has ended, a mount places nothing.
  struct Case {
    const char* name;
    std::vector<int64_t> ended;
    bool stop;
  } cases[] = {{"a part ends at this page", {0}, false}, {"a rule stopped the pagination", {}, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The rows share one engine, so each row sets both conditions. Setting just its own would
    // leave the ended page of the first row in force during the second.
    endedPages(*engine) = c.ended;
    stopPaginating(*engine) = c.stop;
    const int32_t before = engine->getNthOnPage();
    // The false tells the caller to stop, unlike the true for a response with nothing in it. The
    // count on the page must not move, or the next item would get a wrong position.
    EXPECT_FALSE(mount(*engine, dtpZOLTObjectRef(L"AP-002", L"Product"), 1));
    EXPECT_EQ(engine->getNthOnPage(), before);
  }
}

TEST_F(AutopageMountTest, RollbackTakesBackTheItemAndThePagesAddedForIt) {
  struct Case {
    const char* name;
    bool laterPageRecorded;
    int32_t pages;
  } cases[] = {
      {"pages added for the mount go", false, 1},
      {"a later page that holds recorded items stays", true, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto engine = engineWithDocument();
    dtpDocumentHelper* helper = engine->getDestDoc().getDocumentHelper();
    // Two pages after the first give three in all: page 0 stands for the state before the mount,
    // pages 1 and 2 for what the mount added.
    ASSERT_TRUE(helper->insertPages(2, 0));
    // The three frames share the same mount object. The first two have section position 0 and lie
    // on different pages; the third has position 1. A rollback of position 0 must take the first
    // two and leave the third, so the object alone is not enough to choose by.
    auto mine = frameOnPage(*engine, 0, PMRect(36, 100, 200, 200), placeRecord(L"SEC-AUTOPAGE", 0, kFirstItem));
    auto part = frameOnPage(*engine, 1, PMRect(36, 36, 200, 80), placeRecord(L"SEC-AUTOPAGE", 0, kFirstItem));
    auto other = frameOnPage(*engine, 0, PMRect(36, 36, 200, 90), placeRecord(L"SEC-AUTOPAGE", 1, kFirstItem));
    for (auto* i : {mine.get(), part.get(), other.get()})
      engine->getMountRecord().recordItem(i, i->getPlaceDataHolder(), false, 3);
    // Declared outside the condition so that the wrapper lives until the rollback and the checks
    // are done, as the record was given its plain pointer.
    std::unique_ptr<dtpPageItem> later;
    if (c.laterPageRecorded) {
      // This item is on the last page and has position 9, so the rollback of position 0 does not
      // take it. It keeps its page, and with it page 1 before it, although page 1 is empty once
      // its frame has gone.
      later = frameOnPage(*engine, 2, PMRect(36, 36, 200, 80), placeRecord(L"SEC-AUTOPAGE", 9));
      engine->getMountRecord().recordItem(later.get(), later->getPlaceDataHolder(), false, 3);
    }
    // The mark for page 2 must go in both rows, even in the one where page 2 itself stays. A mark
    // left behind would make a later mount there place nothing.
    endedPages(*engine) = {2};
    // The history has one entry for each page. The rollback has to cut it together with the pages,
    // or entries would no longer match their page index.
    history(*engine).assign(3, section(*engine));

    dtpMount::Request request = requestFor(*engine, kFirstItem, 0);
    engine->rollbackDocument(1, request);
    EXPECT_EQ(helper->getNumPages(), c.pages);
    EXPECT_TRUE(endedPages(*engine).empty());
    EXPECT_EQ(history(*engine).size(), static_cast<std::size_t>(c.pages));
    // Only the frames of that item in that section position went.
    std::set<dtpPageItem*> left = getItemsOnPage(helper, 0);
    int mountedLeft = 0;
    for (dtpPageItem* i : left) {
      if (i->getPlaceDataHolder().AMO == kFirstItem) ++mountedLeft;
      delete i;
    }
    EXPECT_EQ(mountedLeft, 1);
    int32_t onPage = 0, inColumn = 0;
    const dtpPagePlaceData columns = columnsOf(*engine, 0);
    // A limit of 1e6 lies below everything on the page, so all recorded items in the first column
    // count. Two were recorded on page 0 and one is left.
    engine->getMountRecord().countItemsBefore(0, onPage, inColumn, columns.columns[0].left, 1e6);
    EXPECT_EQ(onPage, 1) << "the record lost the item";
  }
}

TEST_F(AutopageMountTest, PagesAddedAfterAPageTakeTheTemplateAndTheSectionHistory) {
  auto engine = engineWithDocument();
  auto item = frameOnPage(*engine, 0, PMRect(36, 100, 200, 200), placeRecord(L"SEC-AUTOPAGE", 0));
  engine->getMountRecord().recordItem(item.get(), item->getPlaceDataHolder(), false, 1);
  // The document has one page at this point; the record gets a second one so that there is
  // something behind the insertion point to move.
  engine->getMountRecord().ensurePage(1);
  history(*engine).assign(1, section(*engine));
  // The name is changed after the copy was made, so it differs from the engine's current section.
  // Finding it on page 2 shows that the new entries come from the page before the insertion, not
  // from the current section.
  history(*engine)[0].fSectionName = L"first page";

  engine->addPagesAfter(0, 2);
  EXPECT_EQ(pageCount(*engine), 3);
  EXPECT_EQ(columnsOf(*engine, 1).columns.size(), 2u);
  EXPECT_EQ(columnsOf(*engine, 2).columns.size(), 2u);
  ASSERT_EQ(history(*engine).size(), 3u);
  EXPECT_EQ(history(*engine)[2].fSectionName, L"first page");
  EXPECT_TRUE(engine->getMountRecord().hasPage(0));
  // The new pages 1 and 2 have no record yet. What was recorded as page 1 is now page 1 + 2 = 3;
  // without that shift the items of later pages would be counted on the wrong page.
  EXPECT_FALSE(engine->getMountRecord().hasPage(1));
  EXPECT_TRUE(engine->getMountRecord().hasPage(3)) << "the page after the insertion moved on";
}

TEST_F(AutopageMountTest, SectionRangesMountTheirItemsInOrder) {
  struct Case {
    const char* name;
    // Positions count from 0 and the end is not included: 4 until 6 mounts the fifth and sixth
    // items, AP-005 and AP-006, and leaves the entry at 6.
    int32_t mountNth;
    int32_t untilNth;
    std::wstring restart;
    bool result;
    std::vector<std::string> mounted;
    int32_t nextNth;
    // The default lets a row leave the type out. The last row sets it to empty on purpose.
    std::wstring restartType = L"Product";
  } cases[] = {
      {"the first three", -1, 3, L"", true, {"AP-001", "AP-002", "AP-003"}, 3},
      {"from the fifth to the sixth", 4, 6, L"", true, {"AP-005", "AP-006"}, 6},
      {"a position before the first item starts at the first", -3, 2, L"", true, {"AP-001", "AP-002"}, 2},
      {"nothing left", 8, 8, L"", true, {}, 8},
      {"restarted from an item", 0, 52, L"AP-051", true, {"AP-051", "AP-052"}, 52},
      {"restarted from an unknown item", 0, 52, L"P-SPADE", false, {}, 0},
      // A reference without its type is empty: no restart, the range runs from its position.
      {"a restart object without type", 4, 6, L"AP-051", true, {"AP-005", "AP-006"}, 6, L""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto engine = engineWithDocument();
    // The server is shared by the rows and mountedObjects reads everything it has recorded, so
    // without this a row would also see the mounts of the rows before it.
    server->clearRequests();
    takeLog();
    dtpAutoPlaceHandler2::MountEntry entry;
    entry.fSectionID = L"SEC-AUTOPAGE";
    entry.fMountNth = c.mountNth;
    entry.fUntilNth = c.untilNth;
    int32_t justification = -1;
    std::wstring section, source;
    dtpZOLTObjectRef restart;
    if (!c.restart.empty()) restart = dtpZOLTObjectRef(c.restart, c.restartType);
    // A restart object overrides the entry's own position. AP-051 is at position 50, so a range
    // from 0 until 52 mounts two items. If the object is not in the list, nothing is mounted and
    // the entry keeps its position.
    EXPECT_EQ(engine->handleSectionRangeMount(entry, justification, section, restart, source, 0, 0, 0, false, false,
                                              false, false, false),
              c.result);
    EXPECT_EQ(mountedObjects(), c.mounted);
    EXPECT_EQ(entry.fMountNth, c.nextNth);
    if (c.result) {
      // The restart object is passed by reference and is used up by a successful run. If it stayed
      // set, the next range would look for it again.
      EXPECT_TRUE(restart.isEmpty());
    }
    if (!c.result) {
      EXPECT_THAT(takeLog(), HasSubstr("Remount object P-SPADE, Product not found"));
    }
    if (!c.mounted.empty()) {
      // The value starts at -1, so 0 shows that a mount wrote it. Rows that mount nothing are not
      // checked for it.
      EXPECT_EQ(justification, 0);
    }
  }
}

// A restart before the destination was made finds no first column at the
// place position: the object follows in its column and the range runs from the
// restart object.
TEST_F(AutopageMountTest, ARestartFromAPointOnNoPageMountsFromTheRestartObject) {
  auto engine = makeEngine(L"<autopage2 V=\"VER-STD\"><mount sectionID=\"SEC-AUTOPAGE\"/></autopage2>");
  startSection(*engine);
  ASSERT_EQ(engine->getDestDoc().getDocumentHelper(), nullptr);
  dtpAutoPlaceHandler2::MountEntry entry;
  entry.fSectionID = L"SEC-AUTOPAGE";
  // The end is one past AP-051 at position 50, so exactly one item is mounted and the entry moves
  // on to 51.
  entry.fUntilNth = 51;
  int32_t justification = -1;
  std::wstring section, source;
  dtpZOLTObjectRef restart(L"AP-051", L"Product");
  EXPECT_TRUE(engine->handleSectionRangeMount(entry, justification, section, restart, source, 0, 0, 0, false, false,
                                              false, false, false));
  EXPECT_EQ(mountedObjects(), std::vector<std::string>{"AP-051"});
  EXPECT_EQ(entry.fMountNth, 51);
}

TEST_F(AutopageMountTest, AnObjectIsMountedAtItsPosition) {
  auto engine = makeEngine(L"<autopage2 V=\"VER-STD\"/>");
  dtpAutoPlaceHandler2::MountEntry entry;
  entry.fMode = dtpAutoPlaceHandler2::AUTOPAGE_OBJECT_POS_MOUNT;
  entry.fMountObject = kFirstItem;
  entry.fPageNumber = 1;
  entry.fMountX = 300;
  entry.fMountY = 50;
  takeLog();
  // With neither a section started nor a document made, the call ends with a log message and the
  // server is not asked for settings.
  engine->handleObjectPosMount(entry);
  EXPECT_THAT(takeLog(), HasSubstr("Bad mount mode 1"));
  EXPECT_TRUE(mountedObjects().empty());

  startSection(*engine);
  engine->createDocFromPubTemplate();
  // The page is looked up before the server is asked, so a page that is not there costs no
  // request.
  entry.fPageNumber = 9;
  engine->handleObjectPosMount(entry);
  EXPECT_THAT(takeLog(), HasSubstr("Page number not found 9"));
  EXPECT_TRUE(mountedObjects().empty());

  // The entry names pages by number, while getPageInfo and getCurrentPageIndex work with an index:
  // page number 1 is index 0.
  entry.fPageNumber = 1;
  // setObjectPosMountLocation turns free space off, as checked further down. handleObjectPosMount
  // has to put the earlier value back, or the mounts that follow would be placed without it.
  const bool freeSpace = engine->getPlaceData().getUseFreeSpace();
  engine->handleObjectPosMount(entry);
  EXPECT_EQ(mountedObjects(), std::vector<std::string>{"AP-001"});
  EXPECT_EQ(engine->getPlaceData().getUseFreeSpace(), freeSpace);
  EXPECT_TRUE(engine->getPlaceData().getFixedCellLocation());

  // Relative to the margins; the column under the point is the current one.
  engine->setObjectPosMountLocation(entry, true);
  dtpPageInfo info;
  ASSERT_TRUE(engine->getDestDoc().getDocumentHelper()->getPageInfo(info, 0));
  // The second argument decides what the point is measured from. With true, 300 and 50 are added
  // to the page's left and top margins; with false they are taken as page coordinates, and the
  // fixed cell location is switched off.
  EXPECT_DOUBLE_EQ(position(*engine).x, info.margin.left + 300);
  EXPECT_DOUBLE_EQ(position(*engine).y, info.margin.top + 50);
  EXPECT_EQ(engine->getColumn(), 1u);
  EXPECT_FALSE(engine->getPlaceData().getUseFreeSpace());
  engine->setObjectPosMountLocation(entry, false);
  EXPECT_DOUBLE_EQ(position(*engine).x, 300);
  EXPECT_FALSE(engine->getPlaceData().getFixedCellLocation());

  // A page before the first or past the last is no page: the location stays.
  for (int32_t missing : {-5, 9, 99}) {
    SCOPED_TRACE(missing);
    // The point differs from the 300 and 50 set last. If the call moved the position in spite of
    // the missing page, the checks below would see 20 and 30.
    dtpAutoPlaceHandler2::MountEntry elsewhere = entry;
    elsewhere.fPageNumber = missing;
    elsewhere.fMountX = 20;
    elsewhere.fMountY = 30;
    engine->setObjectPosMountLocation(elsewhere, false);
    EXPECT_EQ(engine->getCurrentPageIndex(), 0);
    EXPECT_DOUBLE_EQ(position(*engine).x, 300);
    EXPECT_DOUBLE_EQ(position(*engine).y, 50);
  }
}

TEST_F(AutopageMountTest, ASectionEndsOnTheSideItAsksFor) {
  // The server names the side as 0 (left) or 1 (right); the first page is a
  // single page, which counts as a left page.
  struct Case {
    const char* name;
    std::string rule;
    int32_t pages;
  } cases[] = {
      {"no side", "", 1},
      {"a left page on a left page", "0", 1},
      {"a right page after a left page", "1", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto engine = engineWithDocument();
    server->answerRaw(kRetrievalService,
                      ZoltTestServer::envelope("<obj:getObjectListResponse><result><value objectType=\"Product\">"
                                               "<status>OK</status><objectID>AP-001</objectID></value></result>"
                                               "</obj:getObjectListResponse>"));
    // Without a side the rule element is left out altogether, which is not the same as a rule with
    // an empty action.
    answerMountSettings("",
                        "<value mountOption=\"1\" mountPosition=\"0\" objectTypeID=\"Product\"/>" +
                            (c.rule.empty() ? std::string()
                                            : "<sectionRules><ruleName>SectionEndPageSide</ruleName><ruleAction>" +
                                                  c.rule + "</ruleAction></sectionRules>"));
    // The last argument marks the item as the last of its section. The rule about the side is
    // tested with it set, as it concerns where the section ends.
    EXPECT_EQ(placeFirstItem(*engine, dtpZOLTObjectRef(), true), dtpAutoPlaceHandler2::AUTOPAGE_MOUNT_OK);
    EXPECT_EQ(pageCount(*engine), c.pages);
    if (c.pages == 2) {
      EXPECT_EQ(engine->getCurrentPageIndex(), 1);
      EXPECT_EQ(engine->getColumn(), 0u);
      EXPECT_EQ(engine->getNthOnPage(), 0);
      const dtpPagePlaceData added = columnsOf(*engine, 1);
      ASSERT_FALSE(added.columns.empty());
      EXPECT_DOUBLE_EQ(position(*engine).x, added.columns[0].left);
      // The position is a hair above the bottom of the first column, so the added page counts as
      // used up and what follows does not start at its top. The count on the page is still 0,
      // since nothing was placed there.
      EXPECT_DOUBLE_EQ(position(*engine).y, added.columns[0].bottom - 0.001);
    }
  }
}

TEST_F(AutopageMountTest, AnObjectPlacedAutomaticallyAsksForARestartOnlyWithAWholeRestartObject) {
  struct Case {
    const char* name;
    dtpZOLTObjectRef restart;
    int32_t result;
  } cases[] = {
      {"no restart object", {}, dtpAutoPlaceHandler2::AUTOPAGE_MOUNT_OK},
      {"an ID without type", {L"AP-009", L""}, dtpAutoPlaceHandler2::AUTOPAGE_MOUNT_OK},
      {"a type without ID", {L"", L"Product"}, dtpAutoPlaceHandler2::AUTOPAGE_MOUNT_OK},
      {"a whole reference", {L"AP-009", L"Product"}, dtpAutoPlaceHandler2::AUTOPAGE_RESTART_MOUNT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto engine = engineWithDocument();
    answerMountSettings("", "<value mountOption=\"3\" objectTypeID=\"Product\"/>");
    // A restart is asked for when both ID and type are there. A half reference counts as empty,
    // and answering with a restart for it would send the caller after an object that cannot be
    // found.
    EXPECT_EQ(placeFirstItem(*engine, c.restart, false), c.result);
  }
}

// A module whose response holds an empty object reference places as a module
// without content: the following infos of the response see it so.
TEST_F(AutopageMountTest, AModuleSeesAnEmptyObjectOfItsResponse) {
  struct Case {
    const char* name;
    dtpZOLTObjectRef first;
    bool seenEmpty;
  } cases[] = {
      {"an object with ID and type", kFirstItem, false},
      {"an object without type", {L"AP-001", L""}, true},
      {"an object without ID", {L"", L"Product"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto engine = engineWithDocument();
    dtpMount::Request request = requestFor(*engine, kFirstItem);
    dtpMount::Response response;
    engine->getMountResponse(request, response);
    ASSERT_EQ(response.mountInfos.size(), 1u);
    // Two entries are needed because the effect of the first object shows when the second is
    // mounted. Both copy the server's entry and differ in their object alone.
    response.mountInfos.push_back(response.mountInfos.front());
    response.mountInfos[0].object = c.first;
    response.mountInfos[1].object = kFirstItem;
    objectIsModule(*engine) = true;
    std::vector<bool> emptyAtMount;
    // The event comes before each mount, so the list holds one value per entry in their order. The
    // observer has to be in scope while performMountResponse runs.
    LogicEventObserver observer([&](dtpZOLTLogicEvent& event) {
      if (event.getType() == dtpZOLTLogicEvent::kBeforeMount) emptyAtMount.push_back(moduleObjectEmpty(*engine));
    });
    std::wstring section, source;
    dtpZOLTObjectRef restart;
    engine->performMountResponse(response, request, 0, false, 0, 0, 0, section, restart, source, false, false);
    ASSERT_EQ(emptyAtMount.size(), 2u);
    // No entry comes before the first, so its own object, even an empty one, is not yet seen at
    // this moment.
    EXPECT_FALSE(emptyAtMount[0]);
    EXPECT_EQ(emptyAtMount[1], c.seenEmpty);
    EXPECT_FALSE(moduleObjectEmpty(*engine)) << "reset when the response is done";
  }
}

// An engine whose destination could not be made (here: no section to make it
// for) has no pages to count: a mount places nothing and adds no page.
TEST_F(AutopageMountTest, WithoutADestinationDocumentAMountCountsNoPages) {
  {
    SCOPED_TRACE("an item mount");
    auto engine = makeEngine(L"<autopage2 V=\"VER-STD\"/>");
    EXPECT_TRUE(mount(*engine, kFirstItem));
    EXPECT_EQ(engine->getDestDoc().getDocumentHelper(), nullptr);
  }
  {
    SCOPED_TRACE("a second mount that makes up the gap to the first");
    auto engine = makeEngine(L"<autopage2 V=\"VER-STD\"/>");
    EXPECT_TRUE(mount(*engine, kFirstItem));
    // The gap override leads the second mount to the step that makes up the distance to the item
    // before it. The first mount is needed so that there is an item before it.
    EXPECT_TRUE(mount(*engine, dtpZOLTObjectRef(L"AP-002", L"Product"), 1, [](dtpMount::Info& info) {
      info.overrideGapCalcMethod = 0;
      info.overrideGap = 5;
    }));
  }
  {
    SCOPED_TRACE("a reflow whose mount moved on a page");
    auto engine = makeEngine(L"<autopage2 V=\"VER-STD\"/>");
    params(*engine).fActualDocID = L"DOC-REFLOW";
    params(*engine).fReflowBoundaryPage = 1;
    // The placement ends on the next page.
    LogicEventObserver observer([&](dtpZOLTLogicEvent& event) {
      // Moving the index by hand stands in for a placement that ran over to the next page, which
      // cannot happen without a document.
      if (event.getType() == dtpZOLTLogicEvent::kAfterMount) pageIndex(*engine) = 1;
    });
    dtpMount::Request request = requestFor(*engine, kFirstItem);
    dtpMount::Response response;
    engine->getMountResponse(request, response);
    std::wstring section, source;
    dtpZOLTObjectRef restart;
    EXPECT_TRUE(engine->handleItemMount(response, request, false, false, section, 0, 0, 0, restart, source, false,
                                        false, false));
    EXPECT_EQ(params(*engine).fReflowBoundaryPage, 1) << "no boundary crossed";
  }
  {
    SCOPED_TRACE("a section that must end on a right page");
    auto engine = makeEngine(L"<autopage2 V=\"VER-STD\"/>");
    // With a document this rule adds a second page, as ASectionEndsOnTheSideItAsksFor shows. Here
    // there is no page to judge the side of, so the index stays at 0 and the answer is still OK.
    answerMountSettings("", "<value mountOption=\"3\" objectTypeID=\"Product\"/><sectionRules><ruleName>"
                            "SectionEndPageSide</ruleName><ruleAction>1</ruleAction></sectionRules>");
    EXPECT_EQ(placeFirstItem(*engine, dtpZOLTObjectRef(), true), dtpAutoPlaceHandler2::AUTOPAGE_MOUNT_OK);
    EXPECT_EQ(engine->getCurrentPageIndex(), 0);
  }
}

// A balanced run that starts on a page whose columns differ from its item's
// template gives the page the template's columns before the item is placed,
// also when the page already holds items.
TEST_F(AutopageMountTest, ABalancedRunGivesItsPageTheColumnsOfTheItemsTemplate) {
  auto engine = engineWithDocument();
  ASSERT_TRUE(mount(*engine, kFirstItem)) << "the page holds an item, the place data its template";
  dtpDocumentHelper* helper = engine->getDestDoc().getDocumentHelper();
  const dtpPagePlaceData before = columnsOf(*engine, 0);
  ASSERT_EQ(before.columns.size(), 2u) << "the template's columns";
  // Three columns across the page's two.
  dtpPagePlaceData three = before;
  // The 24 is two gutters of 12 between three columns. For a span of 540 points the width is (540
  // - 24) / 3 = 172, the columns start at 0, 184 and 368 from the left, and the last ends at 368 +
  // 172 = 540.
  const double left = before.columns.front().left, width = (before.columns.back().right - left - 24) / 3;
  // Copying the first column gives all three its top and bottom, so just left and right remain to
  // be set. The source is the separate copy, as a vector must not be assigned from one of its own
  // elements.
  three.columns.assign(3, before.columns.front());
  for (int i = 0; i < 3; ++i) {
    three.columns[i].left = left + i * (width + 12);
    three.columns[i].right = three.columns[i].left + width;
  }
  ASSERT_TRUE(helper->setColumns(0, three));
  ASSERT_EQ(columnsOf(*engine, 0).columns.size(), 3u);
  // This has to be a reference: the stage and mode set below must reach the engine's own place
  // data, which checkForColumnBalancing works from.
  dtpPlaceData::ColumnBalanceState& balance = engine->getPlaceData().getColumnBalanceState();
  balance.balanceStage = 0;
  balance.balanceMode = 3;
  // The start is in the middle column and 100 points down, so the check at the end can tell that
  // the run was moved back to the first column.
  moveTo(*engine, three.columns[1].left, three.columns[1].top + 100);

  EXPECT_TRUE(engine->checkForColumnBalancing());
  EXPECT_TRUE(columnsOf(*engine, 0).hasSameColumns(before));
  EXPECT_DOUBLE_EQ(position(*engine).x, left) << "the run starts in the first column";
}

TEST_F(AutopageMountTest, TheCurrentMountIsOneUndoableStep) {
  auto engine = engineWithDocument();
  dtpDocumentHelper* helper = engine->getDestDoc().getDocumentHelper();
  const int32 before = zhost::CommandProcessor::undoCount();
  {
    // The record works by its lifetime. Its constructor publishes it as gCurrentMount and the
    // sequence is open while it lives; at the end of the block the sequence is closed and the
    // pointer cleared.
    CurrentMountRecord record(inZOLTPageFactory::createCommandSequence("0xa7a00kZOLTLogicAutopageCommandKey", true));
    EXPECT_EQ(gCurrentMount, &record);
    EXPECT_TRUE(zhost::CommandProcessor::isInSequence());
    record.fStateRecords.emplace_back();
    ASSERT_TRUE(helper->insertPages(2, 0));
    // Rolling back to a mark inside the mount takes back only what followed it.
    const int mark = record.fSequence->setMark();
    ASSERT_TRUE(helper->insertPages(1, 0));
    record.fSequence->rollBackToMark(mark);
    EXPECT_EQ(helper->getNumPages(), 3);
  }
  EXPECT_EQ(gCurrentMount, nullptr);
  EXPECT_FALSE(zhost::CommandProcessor::isInSequence());
  EXPECT_EQ(helper->getNumPages(), 3) << "ended, not aborted";
  // Both insertions and the partial rollback add up to a single step, so one undo leads from 3
  // pages back to the 1 before the mount.
  ASSERT_EQ(zhost::CommandProcessor::undoCount(), before + 1);
  EXPECT_TRUE(zhost::CommandProcessor::undo());
  EXPECT_EQ(helper->getNumPages(), 1);

  // Without a sequence from the host the record is published all the same.
  zhost::testing::refuseSequences(true);
  {
    CurrentMountRecord record(inZOLTPageFactory::createCommandSequence("0xa7a00kZOLTLogicAutopageCommandKey", true));
    EXPECT_EQ(gCurrentMount, &record);
  }
  // The switch is global to the test host and has to be set back. The block above uses EXPECT and
  // not ASSERT, so a failed check there does not skip this line.
  zhost::testing::refuseSequences(false);
  EXPECT_EQ(gCurrentMount, nullptr);
}

// Taking back a failed mount's frames: one the host will not delete (its layer
// is locked) stays, and the taking back ends.
TEST_F(AutopageMountTest, TakingBackAFailedMountEndsAtAFrameTheHostKeeps) {
  auto engine = engineWithDocument();
  auto kept = frameOnPage(*engine, 0, PMRect(36, 36, 200, 90), placeRecord(L"SEC-AUTOPAGE", 0, kFirstItem));
  ASSERT_NE(kept, nullptr);
  // The view is pointed at the engine's own document, which gives the test access to host
  // functions such as locking a layer that the document helper is not used for here.
  PageItemDocument view("view");
  view.doc = dynamic_cast<inZOLTDocumentHelper*>(engine->getDestDoc().getDocumentHelper())->getDocumentRef();
  ASSERT_EQ(view.lockLayer(0), kSuccess);

  dtpPlaceData& placeData = engine->getPlaceData();
  placeData.setAutopageMountObject(kFirstItem);
  dtpPagePlaceData page = columnsOf(*engine, 0);
  // That the call returns is part of the test. A loop that went on until no frame of the item was
  // left would not end, because the locked frame is found again each time.
  engine->removePaginatedItemsFromPage(engine->getDestDoc(), placeData, page, L"", false, true);
  EXPECT_TRUE(kept->getPageItemHelper()->isValid());
}

// Taking a mount back walks the items anchored in text frames too; one of a
// kind the page items do not know comes as none.
TEST_F(AutopageMountTest, TakingBackPassesOverAnAnchoredItemOfUnknownKind) {
  // Two ways of taking a mount back are run on the same page: the rollback by request and the
  // removal by place data. The second needs the mount object and a place entry for it set first.
  const std::function<void(Engine&)> takeBacks[] = {
      [](Engine& e) { e.rollbackDocument(1, requestFor(e, kFirstItem, 0)); },
      [](Engine& e) {
        dtpPlaceData& placeData = e.getPlaceData();
        placeData.setAutopageMountObject(kFirstItem);
        placeData.clearPlaceEntries();
        placeData.addObjectPlace(kFirstItem);
        dtpPagePlaceData page = columnsOf(e, 0);
        e.removePaginatedItemsFromPage(e.getDestDoc(), placeData, page, L"", false, true);
      },
  };
  for (const auto& takeBack : takeBacks) {
    // The difference of the addresses is the index, 0 or 1. It works because the loop variable is
    // a reference into the array; with a copy the result would mean nothing.
    SCOPED_TRACE(&takeBack - takeBacks);
    auto engine = engineWithDocument();
    auto mine = frameOnPage(*engine, 0, PMRect(36, 100, 200, 200), placeRecord(L"SEC-AUTOPAGE", 0, kFirstItem));
    ASSERT_NE(mine, nullptr);
    PageItemDocument view("view");
    view.doc = dynamic_cast<inZOLTDocumentHelper*>(engine->getDestDoc().getDocumentHelper())->getDocumentRef();
    const UIDRef text = zhost::Text::createTextFrame(view.spreadLayer(), PMRect(-200, -300, -100, -250));
    // Two letters give the story a position 1 between them, which is where the frame is anchored
    // below.
    ASSERT_TRUE(zhost::Text::insert(zhost::Text::story(text), 0, std::string("ab")));
    const UIDRef anchored = view.frame(PMRect(0, 0, 10, 10));
    ASSERT_EQ(view.anchor(text, 1, anchored), kSuccess);
    // Taking this interface away turns an ordinary frame into one whose kind is not recognised, so
    // the walk through the anchored items gets none for it and has to carry on.
    zhost::testing::removeInterface(anchored, PMIID(IGraphicFrameData::kDefaultIID));

    takeBack(*engine);
    // The item's own frame must still go although the walk met the unknown one. The text frame has
    // no place record of the item and stays.
    EXPECT_FALSE(mine->getPageItemHelper()->isValid());
    EXPECT_TRUE(inZOLTPageItemHelper(text).isValid());
  }
}
