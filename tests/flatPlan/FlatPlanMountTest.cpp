// Planned pages from the stand-in server mounted into a real document: the
// furniture of both templates, the cells in the page template's order, notes
// and text markers, the plan events; remounting a changed cell, unmounting,
// making a document from a plan, and a fault in the middle of a mount.

#include <algorithm>

#include "FlatPlanFixture.h"
#include "dtpLog.h"
#include "dtpProcessFolderChange.h"
#include "dtpZOLTCommandSequence.h"
#include "inZOLTPageFactory.h"

using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

const std::string kRetrievalService = "/IntegrationAPI/ObjectRetrievalWS";

std::vector<std::string> eventNames(const std::vector<int>& types) {
  std::vector<std::string> names;
  for (int type : types) names.push_back(flatNarrow(dtpZOLTLogicEvent::getInstance().getEventName(type)));
  return names;
}

const MountedFrame* findFrame(const std::vector<MountedFrame>& all, const std::string& text) {
  for (const MountedFrame& frame : all)
    if (frame.text == text) return &frame;
  return nullptr;
}

}  // namespace

TEST_F(FlatPlanTest, APlannedPageGetsBothFurnituresItsCellsInTemplateOrderAndThePlanEvents) {
  const dtpObjectDetail page = plannedPage(L"PP-FLAT-2");
  ASSERT_EQ(page.pagePlan.cells.size(), 5u);
  std::vector<int> events;
  LogicEventObserver recorder([&](dtpZOLTLogicEvent& event) { events.push_back(event.getType()); });

  dtpFlatPlanHandler handler(destination.get());
  EXPECT_TRUE(handler.mountPlannedPage(page));

  const std::vector<MountedFrame> all = frames();
  std::vector<std::string> onPage;
  for (const MountedFrame& frame : all) {
    EXPECT_EQ(frame.page, 1) << frame.text;  // page number 2
    onPage.push_back(frame.text);
  }
  // Page template furniture by order number, then the publication template's
  // left page, then the cells: image, marker, note with its offer, the other note.
  ASSERT_GE(all.size(), 9u);
  EXPECT_THAT(std::vector<std::string>(onPage.begin(), onPage.begin() + 8),
              ElementsAre("Spring 2027", "Prices in EUR", "Garden pages", "Page \x18", "", "Garden week",
                          "Check the hose prices", "Two for one"));
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(all[i].frameType, 1) << all[i].text;
    EXPECT_EQ(all[i].plan, "PP-FLAT-2") << all[i].text;
    EXPECT_EQ(all[i].cellID, "") << all[i].text;
  }
  // Both furnitures keep their place relative to the page.
  EXPECT_NEAR(all[3].left, 10, 0.01);
  EXPECT_NEAR(all[3].top, 285, 0.01);

  const MountedFrame& image = all[4];
  EXPECT_EQ(image.cellID, "C-IMAGE");
  EXPECT_EQ(image.object, "A-FLAT-HOSE");
  EXPECT_EQ(image.layer, "Products");
  EXPECT_NEAR(image.left, 110, 0.01);
  EXPECT_NEAR(image.top, 30, 0.01);

  const MountedFrame& marker = all[5];
  EXPECT_EQ(marker.cellID, "C-MARKER");
  EXPECT_EQ(marker.frameType, 6);
  EXPECT_NEAR(marker.top, 200, 0.01);

  // The object cell, without a page template item, comes last: the product
  // template's frames placed for the rake, its picture once.
  ASSERT_GT(all.size(), 9u);
  int pictures = 0;
  for (std::size_t i = 9; i < all.size(); ++i) {
    EXPECT_EQ(all[i].cellID, "C-RAKE") << i;
    EXPECT_EQ(all[i].object, "P-RAKE") << i;
    if (!all[i].isText) ++pictures;
  }
  EXPECT_EQ(pictures, 1);
  EXPECT_EQ(all.size(), 12u) << "the template's picture and two text frames";

  const MountedFrame* note = findFrame(all, "Check the hose prices");
  const MountedFrame* offer = findFrame(all, "Two for one");
  const MountedFrame* done = findFrame(all, "Photo approved");
  ASSERT_TRUE(note && offer && done);
  EXPECT_EQ(note->layer, "Notes");
  EXPECT_EQ(note->noteState, 1);
  EXPECT_EQ(note->noteID, "N-CHECK");
  EXPECT_EQ(note->object, "Check the hose prices");
  EXPECT_EQ(offer->noteState, 0);
  EXPECT_EQ(offer->noteID, "");
  EXPECT_EQ(done->noteState, 2);
  EXPECT_EQ(done->noteID, "N-DONE");

  // The page carries the plan.
  EXPECT_EQ(destination->getPageToPlanMap()[2], L"PP-FLAT-2");

  std::vector<std::string> names = eventNames(events);
  std::vector<std::string> planEvents;
  for (const std::string& name : names)
    if (name.find("Plan") != std::string::npos) planEvents.push_back(name);
  ASSERT_EQ(planEvents.size(), 12u);
  EXPECT_EQ(planEvents.front(), "beforeMountPlan");
  EXPECT_EQ(planEvents.back(), "afterMountPlan");
  for (std::size_t i = 1; i + 1 < planEvents.size(); i += 2) {
    EXPECT_EQ(planEvents[i], "beforeMountPlanCell");
    EXPECT_EQ(planEvents[i + 1], "afterMountPlanCell");
  }
}

TEST_F(FlatPlanTest, NotesAreLeftOutOrKeptByTheNoteStatusPreference) {
  struct Case {
    const char* name;
    bool leaveOutDone;
    std::vector<std::string> notes;
  };
  const Case cases[] = {
      {"every note", false, {"Check the hose prices", "Photo approved"}},
      {"done notes left out", true, {"Check the hose prices"}},
  };
  const dtpObjectDetail page = plannedPage(L"PP-FLAT-2");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dtpZOLTAppDataHolder preferences = indtpZOLTUtils::getZOLTAppDataHolder();
    preferences.EDN = c.leaveOutDone;
    indtpZOLTUtils::setZOLTAppDataHolder(preferences);
    PageItemDocument notesDoc("notes");
    notesDoc.newLayer("Notes", false);
    InterfacePtr<ICommand> pages(CmdUtils::CreateCommand(ClassID(kNewPageCmdBoss)));
    InterfacePtr<INewPageCmdData>(pages, PMIID(INewPageCmdData::kDefaultIID))
        ->Set(UIDRef(notesDoc.db(), notesDoc.spread(0)), 1, 1);
    ASSERT_EQ(CmdUtils::ProcessCommand(pages), kSuccess);
    dtpDocument document(new inZOLTDocumentHelper(notesDoc.doc));
    dtpFlatPlanHandler handler(&document);
    EXPECT_TRUE(handler.mountPlanNotes(page, L"Notes"));
    std::vector<std::string> shown;
    for (dtpPageItem* item : dtpFlatPlanHandler::getItemsOnPage(document.getDocumentHelper(), 1)) {
      if (auto* host = dynamic_cast<inZOLTPageItemHelper*>(item->getPageItemHelper()))
        shown.push_back(shownStoryText(host->getUIDRef()));
      delete item;
    }
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(shown, c.notes);
  }
}

TEST_F(FlatPlanTest, AChangedCellIsTakenOffAndMountedAgain) {
  dtpFlatPlanHandler first(destination.get());
  const dtpObjectDetail page = plannedPage(L"PP-FLAT-2");
  first.mountPlannedPage(page);
  ASSERT_NE(findFrame(frames(), "Garden week"), nullptr);

  // The server changes the marker's text; the next detail shows it.
  const std::vector<ZoltTestServer::Request> asked = server->requestsTo(kRetrievalService);
  std::string reply;
  for (const auto& request : asked) {
    if (request.body.find("PP-FLAT-2") == std::string::npos) continue;
    reply = server->send("POST", request.target, request.body, request.headers).body;
    break;
  }
  ASSERT_THAT(reply, HasSubstr("Garden week"));
  reply.replace(reply.find("Garden week"), 11, "Garden month");
  server->answerRaw(kRetrievalService, reply);
  const dtpObjectDetail changed = plannedPage(L"PP-FLAT-2");
  std::size_t marker = 0;
  while (marker < changed.pagePlan.cells.size() && changed.pagePlan.cells[marker].cellID != L"C-MARKER") ++marker;
  ASSERT_LT(marker, changed.pagePlan.cells.size());

  // As the plans update does it: what the cell mounted goes, the cell comes again.
  dtpFlatPlanHandler update(destination.get());
  const std::size_t before = frames().size();
  bool deleted = false;
  for (const auto& record : destination->getDocumentHelper()->getItemsMountedFromPlan(L"PP-FLAT-2"))
    if (record.cellID == L"C-MARKER") deleted = update.deletePlanPage(record) || deleted;
  EXPECT_TRUE(deleted);
  EXPECT_EQ(findFrame(frames(), "Garden week"), nullptr);
  EXPECT_EQ(frames().size(), before - 1);

  EXPECT_TRUE(update.changePlanCell(changed, marker));
  const std::vector<MountedFrame> after = frames();
  const MountedFrame* remounted = findFrame(after, "Garden month");
  ASSERT_NE(remounted, nullptr);
  // Without a page template the marker is a new frame on the version's own layer.
  EXPECT_EQ(remounted->layer, "Products");
  EXPECT_EQ(remounted->cellID, "C-MARKER");
  EXPECT_EQ(remounted->page, 1);
  EXPECT_NEAR(remounted->left, 20, 0.01);
  EXPECT_EQ(after.size(), before);
}

TEST_F(FlatPlanTest, UnmountingTakesThePlanOffItsPageOnly) {
  dtpFlatPlanHandler handler(destination.get());
  handler.mountPlannedPage(plannedPage(L"PP-FLAT-2"));
  ASSERT_FALSE(frames().empty());

  dtpFlatPlanHandler unmount(destination.get());
  EXPECT_FALSE(unmount.unmountPlanFromPage(3));  // carries no plan
  EXPECT_TRUE(unmount.unmountPlanFromPage(2));
  EXPECT_TRUE(frames().empty());
  // A second unmount finds nothing and still answers true.
  EXPECT_TRUE(unmount.unmountPlannedPage(plannedPage(L"PP-FLAT-2")));
}

TEST_F(FlatPlanTest, PagesThatCannotCarryThePlanAreRefusedBeforeAnythingIsCopied) {
  struct Case {
    const char* name;
    const wchar_t* pageName;
    int32_t firstPage;  // of the destination
    const char* alert;
  };
  const Case cases[] = {
      {"page 0", L"0", 1, "Invalid source page number [0], page is < 1"},
      {"no number", L"Garden", 1, "Invalid source page number [0], page is < 1"},
      {"before the first page", L"4", 5, "Source page [4] occurs before the first target page [5]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    destination->getDocumentHelper()->setSectionStart(c.firstPage);
    dtpObjectDetail page = plannedPage(L"PP-FLAT-2");
    page.name = c.pageName;
    zhost::testing::clearAlerts();
    dtpFlatPlanHandler handler(destination.get());
    EXPECT_FALSE(handler.mountPlannedPage(page));
    ASSERT_EQ(zhost::testing::alerts().size(), 1u);
    EXPECT_THAT(zhost::testing::alerts()[0].text, HasSubstr(c.alert));
    EXPECT_TRUE(frames().empty());
  }
}

// No walk over a page that is not there: no items, and the line is the flat
// plan's own.
TEST_F(FlatPlanTest, ThePageItemsOfAMissingPageAreNoneAndLoggedByTheFlatPlan) {
  const std::filesystem::path own = processFolder() / "logs" / "flatplan.log";
  writeFile(optionsFile(), "<dtpLogOptions>\n<dtpLogFile targetName=\"main\" file=\"" +
                               (processFolder() / "logs" / "main.log").string() +
                               "\" maxsize=\"10M\" skipHeader=\"1\" />\n<dtpLogFile targetName=\"own\" file=\"" +
                               own.string() + "\" maxsize=\"10M\" skipHeader=\"1\" />\n<dtpLogRule category=\"" +
                               sourceCategory("generic/placeHandling/dtpFlatPlanHandler.cpp") +
                               "\" level=\"error\" target=\"own\" />\n</dtpLogOptions>\n");
  dtpLog::getInstance().loadOptions(true);
  dtpLog::getInstance().initialise();
  EXPECT_TRUE(dtpFlatPlanHandler::getItemsOnPage(destination->getDocumentHelper(), 99).empty());
  EXPECT_THAT(readFile(own), HasSubstr("Problem with iterator creation."));
}

TEST_F(FlatPlanTest, APageBeyondTheLastIsAddedBeforeItIsMounted) {
  dtpObjectDetail page = plannedPage(L"PP-FLAT-2");
  page.name = L"6";
  dtpFlatPlanHandler handler(destination.get());
  handler.mountPlannedPage(page);
  EXPECT_EQ(destination->getDocumentHelper()->getNumPages(), 6);
  EXPECT_EQ(destination->getPageToPlanMap()[6], L"PP-FLAT-2");
}

TEST_F(FlatPlanTest, AFaultInTheMiddleOfAMountLeavesTheDocumentAsItWas) {
  const dtpObjectDetail page = plannedPage(L"PP-FLAT-2");
  const std::size_t before = frames().size();
  // The image's asset cannot be fetched: the cell fails after the furniture
  // was copied, and the caller undoes the whole mount.
  int cells = 0;
  LogicEventObserver fault([&](dtpZOLTLogicEvent& event) {
    if (event.getType() == dtpZOLTLogicEvent::kBeforeMountPlanCell && ++cells == 1)
      server->failWithFault(kRetrievalService, "SOAP-ENV:Server", "catalogue offline", 20);
  });
  std::unique_ptr<dtpZOLTCommandSequence> sequence = inZOLTPageFactory::createCommandSequence("mount", true);
  dtpFlatPlanHandler handler(destination.get());
  const bool mounted = handler.mountPlannedPage(page);
  server->resetFailures();
  EXPECT_FALSE(mounted);
  EXPECT_GT(frames().size(), before);  // furniture and cells were there
  sequence.reset();  // not ended: aborted
  EXPECT_EQ(frames().size(), before);
  EXPECT_TRUE(destination->getPageToPlanMap().empty());
}

TEST_F(FlatPlanTest, ADocumentIsMadeFromThePlanOnTheRightPageOfThePublicationTemplate) {
  const dtpObjectDetail page = plannedPage(L"PP-FLAT-3");
  std::unique_ptr<dtpDocumentHelper> made(
      dtpFlatPlanHandler::createDocFromPlan(page, dtpContextID(L"EN"), dtpWorkspaceID(L"Main"), L".indd"));
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->getNumPages(), 1);
  EXPECT_EQ(made->getPageNumber(0), 3);
  // Saved under its name, appended to the document folder.
  EXPECT_TRUE(std::filesystem::exists(indtpZOLTUtils::getDocumentFolder() + L"/GardenFlat_3.indd"));
  std::vector<std::string> shown;
  for (dtpPageItem* item : dtpFlatPlanHandler::getItemsOnPage(made.get(), 0)) {
    if (auto* host = dynamic_cast<inZOLTPageItemHelper*>(item->getPageItemHelper()))
      if (item->getTextHelper()) shown.push_back(shownStoryText(host->getUIDRef()));
    delete item;
  }
  std::sort(shown.begin(), shown.end());
  // The right page's furniture of both templates and the page's marker.
  EXPECT_THAT(shown, ElementsAre("Garden pages", "Hoses and cans", "Page \x18", "Prices in EUR", "Spring 2027"));
  made->close(true);
}

// A planned page is named by its page number; without one the page of the new
// document cannot carry the plan, which is alerted, and the document is
// answered all the same.
TEST_F(FlatPlanTest, ADocumentIsAnsweredEvenWhenItsPageCannotCarryThePlan) {
  for (const wchar_t* name : {L"Kitchen, page 1", L"0", L"-3"}) {
    SCOPED_TRACE(flatNarrow(name));
    dtpObjectDetail page = plannedPage(L"PP-FLAT-3");
    page.name = name;
    zhost::testing::clearAlerts();
    std::unique_ptr<dtpDocumentHelper> made(
        dtpFlatPlanHandler::createDocFromPlan(page, dtpContextID(L"EN"), dtpWorkspaceID(L"Main"), L".indd"));
    ASSERT_NE(made, nullptr);
    // A negative number is also refused by the host as the section's start.
    ASSERT_FALSE(zhost::testing::alerts().empty());
    EXPECT_THAT(zhost::testing::alerts().back().text, HasSubstr("Invalid source page number"));
    made->close(true);
  }
}

TEST_F(FlatPlanTest, ImportedNotesOfTheDocumentsPlansReplaceTheOldOnes) {
  dest->newLayer("ActualNotes", false);
  dtpZOLTDocDataHolder data;
  data.O = dtpZOLTObjectRef(L"DOC-FLAT", L"DTPDocument");
  destination->setZOLTDocData(data);
  destination->importNotes();
  destination->importNotes();  // the second import replaces the first one's notes
  std::vector<std::string> notes;
  for (const MountedFrame& frame : frames()) {
    EXPECT_EQ(frame.page, 1) << frame.text;
    EXPECT_EQ(frame.layer, "ActualNotes") << frame.text;
    notes.push_back(frame.text);
  }
  EXPECT_THAT(notes, ElementsAre("Check the hose prices", "Photo approved"));
}

TEST_F(FlatPlanTest, AGalleyCellCopiesThePageTemplatesGalleyFrameAndSkipsAMountWithoutGalleyTemplate) {
  const dtpObjectDetail page = plannedPage(L"PP-FLAT-4");
  ASSERT_EQ(page.pagePlan.cells.size(), 1u);
  ASSERT_EQ(page.pagePlan.cells[0].mode, dtpFlatPlanHandler::kGalleyCell);
  int before = 0, after = 0;
  LogicEventObserver counter([&](dtpZOLTLogicEvent& event) {
    if (event.getType() == dtpZOLTLogicEvent::kBeforeMount) ++before;
    if (event.getType() == dtpZOLTLogicEvent::kAfterMount) ++after;
  });
  dtpFlatPlanHandler handler(destination.get());
  handler.mountPlannedPage(page);

  const MountedFrame* galley = nullptr;
  const std::vector<MountedFrame> all = frames();
  for (const MountedFrame& frame : all)
    if (frame.frameType == 2) galley = &frame;
  ASSERT_NE(galley, nullptr);
  EXPECT_EQ(galley->page, 3);  // page number 4, added to the document
  EXPECT_NEAR(galley->left, 35, 0.01);
  EXPECT_NEAR(galley->top, 230, 0.01);
  // The galley template's text, filled for the cell's object.
  EXPECT_THAT(galley->text, HasSubstr("|Spade|"));
  EXPECT_EQ(galley->cellID, "G-TOOLS");
  EXPECT_EQ(galley->object, "P-SPADE");
  // Every mount is announced and closed, the one without template too.
  EXPECT_EQ(before, 2);
  EXPECT_EQ(after, 2);
  EXPECT_THAT(logText(), HasSubstr("No template for galley mount of P-RAKE"));
}

// The cell mounts are the flat-plan handler's: its source file's rule takes
// their entries, while the rule of the file holding them names no target.
TEST_F(FlatPlanTest, TheEntriesOfACellMountGoUnderTheFlatPlanHandlersSourceFile) {
  writeFile(optionsFile(), "<dtpLogOptions>\n<dtpLogFile targetName=\"main\" file=\"" +
                               (processFolder() / "logs" / "main.log").string() +
                               "\" maxsize=\"10M\" skipHeader=\"1\" />\n"
                               "<dtpLogRule category=\"generic/placeHandling/dtpFlatPlanHandler.cpp\" "
                               "level=\"error\" target=\"main\" />\n"
                               "<dtpLogRule category=\"generic/placeHandling/dtpFlatPlanGalleyCell.cpp\" "
                               "level=\"error\" target=\"nowhere\" />\n</dtpLogOptions>\n");
  dtpLog::getInstance().update(&dtpProcessFolderChange::instance());
  dtpFlatPlanHandler handler(destination.get());
  handler.mountPlannedPage(plannedPage(L"PP-FLAT-4"));
  EXPECT_THAT(logText(), HasSubstr("No template for galley mount of P-RAKE"));
}

TEST_F(FlatPlanTest, EveryLayerThatShowsAnotherVersionIsAlertedAndThePageIsNotMounted) {
  dtpObjectDetail page = plannedPage(L"PP-FLAT-2");
  page.pagePlan.versionObjectIDList = {L"VER-STD", L"VER-DE"};
  dtpFlatPlanHandler first(destination.get());
  first.mountPlannedPage(page);
  std::set<std::string> imageLayers;
  for (const MountedFrame& frame : frames())
    if (frame.cellID == "C-IMAGE") imageLayers.insert(frame.layer);
  ASSERT_EQ(imageLayers, (std::set<std::string>{"Products", "Products DE"}));

  // One version without layer mappings goes onto every layer.
  page.pagePlan.versionObjectIDList = {L"VER-AT"};
  const std::size_t before = frames().size();
  zhost::testing::clearAlerts();
  dtpFlatPlanHandler second(destination.get());
  EXPECT_FALSE(second.mountPlannedPage(page));
  ASSERT_EQ(zhost::testing::alerts().size(), 2u);
  EXPECT_THAT(zhost::testing::alerts()[0].text, HasSubstr("VER-AT"));
  EXPECT_THAT(zhost::testing::alerts()[0].text, HasSubstr("VER-STD"));
  EXPECT_THAT(zhost::testing::alerts()[1].text, HasSubstr("VER-DE"));
  EXPECT_EQ(frames().size(), before);
}

// A text marker without a layer to go on, once per version, and a note on a
// page whose columns cannot be read are the flat-plan handler's own messages:
// its category's rule takes them.
TEST_F(FlatPlanTest, MarkersAndNotesThatCannotBeLaidOutAreLoggedInTheFlatPlansCategory) {
  const std::filesystem::path own = processFolder() / "logs" / "flatplan.log";
  const std::filesystem::path other = processFolder() / "logs" / "main.log";
  writeFile(optionsFile(), "<dtpLogOptions>\n<dtpLogFile targetName=\"main\" file=\"" + other.string() +
                               "\" maxsize=\"10M\" skipHeader=\"1\" />\n<dtpLogFile targetName=\"own\" file=\"" +
                               own.string() +
                               "\" maxsize=\"10M\" skipHeader=\"1\" />\n<dtpLogRule category=\"dtpFlatPlanHandler\" "
                               "level=\"warning\" target=\"own\" />\n</dtpLogOptions>\n");
  dtpLog::getInstance().loadOptions(true);
  dtpLog::getInstance().initialise();

  double page[4] = {0, 0, 0, 0};
  ASSERT_TRUE(destination->getDocumentHelper()->getPageNCoordinates(1, page));
  dtpFlatPlanHandler handler(destination.get());
  // Two versions that own no layer: no marker frame for either.
  std::vector<dtpVersionDetail> versions(2);
  versions[0].versionObjectID = L"VER-ONE";
  versions[1].versionObjectID = L"VER-TWO";
  dtpPlaceData marker;
  marker.setCellRect(10, 10, 60, 30);
  marker.setMountPosition(page[0] + 20, page[1] + 20);
  EXPECT_FALSE(handler.mountTextMarker(L"Marker", versions, marker));

  // A page whose columns cannot be read: the note stays as made.
  struct NoColumns : inZOLTDocumentHelper {
    using inZOLTDocumentHelper::inZOLTDocumentHelper;
    bool getColumnDataForItem(dtpPagePlaceData&, double, double, bool) override { return false; }
  };
  dtpDocument unreadable(new NoColumns(dest->doc));
  dtpFlatPlanHandler notes(&unreadable);
  dtpPlaceData note;
  note.setMountPosition(page[0] + 20, page[1] + 100);
  notes.mountNote(L"Unread", dtpZOLTObjectRef::createPlanNoteObjectRef(L"Unread"), note, {}, L"Notes", 1, L"C9");

  const std::string logged = readFile(own);
  EXPECT_THAT(logged, HasSubstr("Cannot add text marker for version VER-ONE, on layer \n"));
  EXPECT_THAT(logged, HasSubstr("Cannot add text marker for version VER-TWO, on layer \n"));
  EXPECT_THAT(logged, HasSubstr("Failed to get page info for note location"));
  EXPECT_THAT(readFile(other), ::testing::Not(HasSubstr("Cannot add text marker")));
  EXPECT_THAT(readFile(other), ::testing::Not(HasSubstr("Failed to get page info")));
}
